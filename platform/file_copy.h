// Copying a file without ever overwriting what is already there, and
// without ever leaving a partial copy under the target's name.
#pragma once

#include <filesystem>

namespace pellucid {

enum class CopyOutcome { kCopied, kTargetExists };

// Copies `source` to a new file `target`. The content is written first
// under a hidden temporary name in the target's folder (".pellucid-N.part",
// on Windows also marked hidden while it is written; registered so that an
// interrupted run removes it) and then moved to
// `target` without replacing anything: `target` only ever names a complete
// copy. An existing file or link at `target` is left alone and kTargetExists
// returned. Raises FileError when reading or writing fails; the partial copy
// is removed.
CopyOutcome CopyFileExclusive(const std::filesystem::path& source,
                              const std::filesystem::path& target);

}  // namespace pellucid
