// Numbered files in the system's temporary folder ("~tmp0.swf", "~0.rar", ...)
// and a process-wide register of the ones this process created, so that an
// interrupted run can still remove them.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

namespace pellucid {

// The temporary folder. On POSIX: TMPDIR when it names a writable folder,
// else /tmp. On Windows: the folder GetTempPathW names (from TMP, TEMP or
// USERPROFILE, else the Windows folder; without its trailing separator
// unless it is a drive's root) when it is a folder in which files can be
// created. The program's own folder only when that fails.
std::filesystem::path TemporaryFolder();

// The first name "<folder><prefix><n>.<extension>" (n = 0, 1, ...) under which
// nothing exists yet. Only chooses; see CreateTempFile for a safe creation.
// An empty prefix means "~", an empty extension "tmp".
std::filesystem::path MakeTempFileName(std::string_view prefix, std::string_view extension);

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

struct CreatedTempFile {
  std::filesystem::path path;
  UniqueFile file;  // open for binary writing
};

// Creates a new numbered file exclusively (never following a symbolic link
// or other reparse point, never reusing an existing file): when the first free number is taken by
// the time of creation, the next number is tried. The file is registered. Numbers are found in
// amortised constant time: each series (folder, prefix, extension) goes on from the last number it
// handed out, reusing first the numbers of files removed since, and starts at 0 again once no file
// is registered. So the names are the first free numbers whenever no other process uses the same
// series. Throws FileError when no file can be created.
CreatedTempFile CreateTempFile(std::string_view prefix, std::string_view extension);

// Deletes a registered temporary file (a missing file is not an error) and
// forgets it. Returns false when a file existed and could not be deleted.
bool RemoveTempFile(const std::filesystem::path& path);

// Creates `path` exclusively for binary writing (never following a link)
// and registers it in the same step, so no interruption can leave it behind
// unregistered. `mode` holds POSIX permission bits; on Windows the file gets
// the folder's inherited security. Returns the open C runtime descriptor, or
// -1 with the last error number set (last_error.h).
int CreateRegisteredFile(const std::filesystem::path& path, unsigned mode);

// Registers a file that is being written and must not survive an
// interrupted run (for instance an output file until its copy completes);
// ForgetFile takes it off the register without deleting it.
void TrackFileUntilComplete(const std::filesystem::path& path);
void ForgetFile(const std::filesystem::path& path);

// Test seam: the function that creates each numbered file for CreateTempFile,
// so tests can count creation attempts and make them fail. It creates `path`
// exclusively for writing, never through a link, and returns a C runtime
// descriptor, or -1 with the last error number set (a name already taken
// gives the error that ReasonOfErrorNumber calls kNameTaken). Null restores
// the real one; returns the previous one, which a test function may call.
using TempCreateFunction = int (*)(const std::filesystem::path& path);
TempCreateFunction SetTempFileCreateForTesting(TempCreateFunction function);

// Deletes every registered temporary file. Safe to call from a thread that
// handles a termination signal or console event: it takes the register's
// lock and keeps it, so no other thread can create a new temporary file
// afterwards.
void RemoveAllTempFilesForExit();

}  // namespace pellucid
