// The desktop program's arguments: switches ("--play", "--no-preview") up to
// a "--", then the file to open. On POSIX only "-" starts a switch, since a
// path may start with "/"; after "--" an argument is a path whatever it
// starts with.
#pragma once

#include <filesystem>
#include <span>
#include <string>

namespace pellucid {

inline constexpr char kEndOfSwitches[] = "--";
// Plays the file's main movie in a play window, without the main window.
inline constexpr char kPlaySwitch[] = "--play";
inline constexpr char kUsageLine[] = "usage: pellucid [--play] [--no-preview] [--] [FILE]";

// The arguments where switches may stand: those before "--", or all.
std::span<const std::string> SwitchArguments(std::span<const std::string> arguments);

// Whether `name` is among the switch arguments.
bool HasSwitch(std::span<const std::string> arguments, std::string_view name);

// The first switch argument that is no switch of the program's; empty when
// every one is known.
std::string UnknownSwitch(std::span<const std::string> arguments);

// The start-up path: the first argument that is not a switch, or the first
// after "--", with every "%x20" turned into a space; empty when there is
// none. `arguments` without the program's own name.
std::filesystem::path StartupPathFromArguments(std::span<const std::string> arguments);

}  // namespace pellucid
