// A diagnostic log file, opened so that a link planted under its name
// cannot redirect the writes elsewhere.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>

namespace pellucid {

struct LogFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using LogFile = std::unique_ptr<std::FILE, LogFileCloser>;

// Opens `path` for writing in binary, created when missing, emptied when
// `truncate`, else appended to; never through a symbolic link (or another
// reparse point). Null when it cannot be opened.
LogFile OpenLogFile(const std::filesystem::path& path, bool truncate);

}  // namespace pellucid
