// Copying a file without ever overwriting what is already there.
#pragma once

#include <filesystem>

namespace pellucid {

enum class CopyOutcome { kCopied, kTargetExists };

// Copies `source` to a new file `target`, created exclusively (an existing
// file or link at `target` is left alone and kTargetExists returned). Raises
// FileError when reading or writing fails; a partial target is removed.
CopyOutcome CopyFileExclusive(const std::filesystem::path& source,
                              const std::filesystem::path& target);

}  // namespace pellucid
