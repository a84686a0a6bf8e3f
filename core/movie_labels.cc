#include "core/movie_labels.h"

#include "core/bundle_names.h"
#include "platform/utf.h"

namespace pellucid {
namespace {

// Length of the file name without its extension.
size_t StemLength(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || name.find(' ', dot) != std::string::npos) return name.size();
  return dot;
}

}  // namespace

std::string InputBaseName(const std::filesystem::path& path) {
  const std::string name = PathToUtf8(path.filename());
  return name.substr(0, StemLength(name));
}

std::filesystem::path PathWithoutExtension(const std::filesystem::path& path) {
  const std::string name = PathToUtf8(path.filename());
  return path.parent_path() / PathFromUtf8(name.substr(0, StemLength(name)));
}

std::string WithoutControlCharacters(std::string name) {
  for (char& c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
  }
  return name;
}

std::filesystem::path ProposedOutputFolder(const std::filesystem::path& given) {
  // "Game.app/", a bundle folder as a shell completes it, is "Game.app".
  const std::filesystem::path path = WithoutTrailingSeparators(given);
  std::string name = PathToUtf8(PathWithoutExtension(path).filename());
  // A name without an extension (a Linux projector's, say) would name the
  // input itself, where no folder can be made.
  if (name == PathToUtf8(path.filename())) name += kNoExtensionFolderSuffix;
  return path.parent_path() / PathFromUtf8(WithoutControlCharacters(name));
}

std::string MovieLabel(const std::string& base_name, size_t index) {
  return base_name + "[" + std::to_string(index) + "].swf";
}

}  // namespace pellucid
