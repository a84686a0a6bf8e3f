/*
 * Picks the start-up path out of the arguments and decodes it in one pass.
 */
#include "app/command_line.h"

namespace pellucid {

std::filesystem::path StartupPathFromArguments(std::span<const std::string> arguments) {
  for (const std::string& argument : arguments) {
    if (argument.empty() || argument.front() == '-') continue;
    std::string path;
    for (size_t at = 0; at < argument.size();) {
      // compare stops at the string's end, so a cut-off "%x2" is copied as it stands.
      if (argument.compare(at, 4, "%x20") == 0) {
        path += ' ';
        at += 4;
      } else {
        path += argument[at++];
      }
    }
    return path;
  }
  return {};
}

}  // namespace pellucid
