// Where the running program lives.
#pragma once

#include <filesystem>

namespace pellucid {

// The running program file's full path, however long; empty when the
// system does not say.
std::filesystem::path ProgramFile();

// Folder of the running program file, without a trailing separator; empty
// when it cannot be determined (then asked again on the next call).
std::filesystem::path GetModuleFolder();

// Folder of the running program file with a trailing separator: the folder
// in which the program looks first for its "Languages" catalogue and its
// "player" (see FindDataRoot).
std::filesystem::path GetProgramFolder();

}  // namespace pellucid
