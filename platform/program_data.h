// Where the program's data folders ("Languages", "player") are found.
#pragma once

#include <filesystem>

namespace pellucid {

// The folder that holds the data folder `name` of the program in
// `program_folder`: the program folder itself when `name` is a folder there
// (the build tree, and an install that keeps everything in one folder);
// otherwise `program_folder`/../share/pellucid/ when `name` is a folder there
// (an install that keeps executables in bin/ and data in share/); otherwise
// the program folder, where the data is then simply missing. Ends with a
// separator, as the program folder does.
std::filesystem::path FindDataRoot(const std::filesystem::path& program_folder,
                                   const std::filesystem::path& name);

// The same for the running program.
std::filesystem::path FindDataRoot(const std::filesystem::path& name);

}  // namespace pellucid
