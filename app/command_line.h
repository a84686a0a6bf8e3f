// The start-up path from the program's arguments: the first argument that is
// not a switch (on POSIX only "-" starts one, since a path may start with
// "/"), with every "%x20" turned into a space; empty when there is none.
#pragma once

#include <filesystem>
#include <span>
#include <string>

namespace pellucid {

// `arguments` without the program's own name.
std::filesystem::path StartupPathFromArguments(std::span<const std::string> arguments);

}  // namespace pellucid
