/*
 * Splits the arguments at the first "--" and answers questions about the two sides. Switch lookups
 * see only what stands before it, while the start-up path may come from either side, the earlier
 * one winning.
 */
#include "app/workflow/command_line.h"

#include <algorithm>

#include "app/workflow/preview_choice.h"
#include "platform/utf.h"

namespace pellucid {
namespace {

// A lone "-" counts as a switch; an empty argument does not, and is tested first because front()
// needs a character.
bool IsSwitch(const std::string& argument) {
  return !argument.empty() && argument.front() == '-';
}

std::filesystem::path WithSpacesRestored(const std::string& argument) {
  std::string path;
  for (size_t at = 0; at < argument.size();) {
    // Near the end compare takes fewer than four characters, so a trailing "%x2" is kept as it is.
    if (argument.compare(at, 4, "%x20") == 0) {
      path += ' ';
      at += 4;
    } else {
      path += argument[at++];
    }
  }
  // Arguments are UTF-8 on Windows too (made so from the wide command line).
  return PathFromUtf8(path);
}

}  // namespace

std::span<const std::string> SwitchArguments(std::span<const std::string> arguments) {
  const auto end = std::find(arguments.begin(), arguments.end(), kEndOfSwitches);
  return arguments.subspan(0, size_t(end - arguments.begin()));
}

bool HasSwitch(std::span<const std::string> arguments, std::string_view name) {
  const auto switches = SwitchArguments(arguments);
  return std::find(switches.begin(), switches.end(), name) != switches.end();
}

std::string UnknownSwitch(std::span<const std::string> arguments) {
  for (const std::string& argument : SwitchArguments(arguments)) {
    if (IsSwitch(argument) && argument != kPlaySwitch && argument != kNoPreviewSwitch) {
      return argument;
    }
  }
  return {};
}

std::filesystem::path StartupPathFromArguments(std::span<const std::string> arguments) {
  const auto switches = SwitchArguments(arguments);
  for (const std::string& argument : switches) {
    if (!argument.empty() && !IsSwitch(argument)) return WithSpacesRestored(argument);
  }
  // Without "--" the sum exceeds the argument count, so nothing is read. For "--play -- -a.exe" it
  // is 1 + 1 < 3, and index 2 is the path; a final "--" gives none.
  if (switches.size() + 1 < arguments.size()) {
    return WithSpacesRestored(arguments[switches.size() + 1]);
  }
  return {};
}

}  // namespace pellucid
