// What the register of temporary files (temp_files.cc) asks of the system;
// temp_files_posix.cc and temp_files_win.cc answer it with their system's
// calls, and each defines TemporaryFolder as temp_files.h describes it.
#pragma once

#include <cstdio>
#include <filesystem>

namespace pellucid::temp_files_system {

// Whether a file, folder or link (not followed) has the name `path`.
bool NameIsTaken(const std::filesystem::path& path);

// Creates `path` exclusively for writing, never through a link: a C runtime
// descriptor, or -1 with the last error number set (a name already taken
// gives the error that ReasonOfErrorNumber calls kNameTaken). `mode` holds
// POSIX permission bits; Windows files get the folder's inherited security.
int CreateExclusive(const std::filesystem::path& path, unsigned mode);

// A stream for binary writing over descriptor `fd`, which it then owns;
// null with the last error number set, `fd` still open.
std::FILE* OpenWritingStream(int fd);
void CloseDescriptor(int fd);

// Deletes the file `path` (a link itself, never what it points to). True
// when it is gone, also when it was not there.
bool DeleteFileNamed(const std::filesystem::path& path);

}  // namespace pellucid::temp_files_system
