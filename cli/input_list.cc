#include "cli/input_list.h"

#include <cstdint>

#include "cli/terminal_text.h"
#include "platform/last_error.h"
#include "platform/utf.h"
#include "platform/whole_file.h"

namespace pellucid::cli {
namespace {

// A list of a few million names is a few hundred MB; a larger "list" is
// something else named by mistake.
constexpr uint64_t kListSizeLimit = uint64_t{1} << 30;

// Why a list could not be read, in the command line's words.
std::string ReadFailure(const WholeFile& whole) {
  if (whole.error.cause == FileErrorCause::kTooLarge) return "it is larger than 1 GiB";
  if (whole.error) return Utf16ToUtf8(ErrorNumberText(whole.error.code));
  if (whole.type == FileType::kFolder) return "it is a folder";
  return "it is neither a file nor a pipe";
}

WholeFile ReadList(const std::filesystem::path& list) {
  WholeFileOptions options;
  options.size_limit = kListSizeLimit;
  // "<(find ...)", or the standard input whatever it is: a pipe, a terminal.
  options.read_streams = true;
  if (list == "-") return ReadWholeStandardInput("standard input", options);
  return ReadWholeFile(list, options);
}

}  // namespace

std::optional<std::vector<std::filesystem::path>> SplitInputList(std::string_view bytes,
                                                                 bool nul_separated) {
  const char separator = nul_separated ? '\0' : '\n';
  if (!nul_separated && bytes.find('\0') != std::string_view::npos) return std::nullopt;
  std::vector<std::filesystem::path> names;
  while (!bytes.empty()) {
    const size_t end = bytes.find(separator);
    std::string_view name = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (!nul_separated && !name.empty() && name.back() == '\r') name.remove_suffix(1);
    if (!name.empty()) names.push_back(PathFromUtf8(name));
  }
  return names;
}

bool ReadInputList(const std::filesystem::path& list, bool nul_separated,
                   std::vector<std::filesystem::path>& inputs, std::string& error) {
  const std::string shown = list == "-" ? "standard input" : TerminalText(PathToUtf8(list));
  const WholeFile whole = ReadList(list);
  if (whole.error || whole.refused) {
    error = shown + ": cannot read the list of inputs: " + ReadFailure(whole);
    return false;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(whole.begin()), whole.size);
  auto names = SplitInputList(bytes, nul_separated);
  if (!names) {
    error = shown + ": the list of inputs holds NUL bytes; give -0 for a list that " +
            "\"find -print0\" wrote";
    return false;
  }
  inputs.insert(inputs.end(), names->begin(), names->end());
  return true;
}

}  // namespace pellucid::cli
