# Writes a C++ source that holds the page's files as byte arrays, so the
# program serves them without reading anything beside itself.
# Usage: cmake -DOUTPUT=file.cc -DFILES="a|b" -P embed_page_files.cmake
string(REPLACE "|" ";" FILES "${FILES}")
set(arrays "")
set(entries "")
set(index 0)
foreach(file ${FILES})
  get_filename_component(name "${file}" NAME)
  file(READ "${file}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const unsigned char kFile${index}[] = {${bytes}};\n")
  string(APPEND entries "    {\"${name}\", {reinterpret_cast<const char*>(kFile${index}), sizeof kFile${index}}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.new" "// Made by embed_page_files.cmake from the page's files.
#include \"app/player_server/page_files.h\"

namespace pellucid::player_server {
namespace {
${arrays}}  // namespace

std::span<const PageFileEntry> EmbeddedPageFiles() {
  static const PageFileEntry entries[] = {
${entries}  };
  return entries;
}

}  // namespace pellucid::player_server
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
