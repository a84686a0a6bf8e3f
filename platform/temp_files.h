// Numbered files in the system's temporary folder ("~tmp0.swf", "~0.rar", ...)
// and a process-wide register of the ones this process created, so that an
// interrupted run can still remove them.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

namespace pellucid {

// The temporary folder: TMPDIR when it names a writable folder, else /tmp;
// the program's own folder only when neither can be written.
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

// Creates a new numbered file exclusively (never following a symbolic link,
// never reusing an existing file): when the first free number is taken by the
// time of creation, the next number is tried. The file is registered.
// Numbers are found in amortised constant time: each series (folder, prefix,
// extension) goes on from the last number it handed out, reusing first the
// numbers of files removed since, and starts at 0 again once no file is
// registered. So the names are the first free numbers whenever no other
// process uses the same series. Throws FileError when no file can be created.
CreatedTempFile CreateTempFile(std::string_view prefix, std::string_view extension);

// Deletes a registered temporary file (a missing file is not an error) and
// forgets it. Returns false when a file existed and could not be deleted.
bool RemoveTempFile(const std::filesystem::path& path);

// Creates `path` exclusively (O_EXCL, never following a link) with `mode`
// and registers it in the same step, so no signal can leave it behind
// unregistered. Returns the open descriptor, or -1 with errno set.
int CreateRegisteredFile(const std::filesystem::path& path, unsigned mode);

// Registers a file that is being written and must not survive an
// interrupted run (for instance an output file until its copy completes);
// ForgetFile takes it off the register without deleting it.
void TrackFileUntilComplete(const std::filesystem::path& path);
void ForgetFile(const std::filesystem::path& path);

// Test seam: the open(2) used to create temporary files, so tests can count
// creation attempts. Null restores the real one; returns the previous one.
using TempOpenFunction = int (*)(const char* path, int flags, ...);
TempOpenFunction SetTempFileOpenForTesting(TempOpenFunction function);

// Deletes every registered temporary file. Safe to call from a thread that
// handles a termination signal: it takes the register's lock and keeps it, so
// no other thread can create a new temporary file afterwards.
void RemoveAllTempFilesForExit();

}  // namespace pellucid
