// What the Windows halves of platform/ share about open files.
#pragma once

#include <windows.h>

#include "platform/input_file.h"

namespace pellucid {

struct HandleDescription {
  FileType type = FileType::kOther;
  FileIdentity identity;
};

// What the open handle `file` is (by GetFileType and its attributes) and
// its identity: volume serial number and file index, size (regular files
// only) and times, in nanoseconds since 1970 as on POSIX. A handle opened on
// a reparse point itself with `links_as_links` set is a kLink when the
// point is a link (a symbolic link, a junction or a mount point).
HandleDescription DescribeHandle(HANDLE file, bool links_as_links);

}  // namespace pellucid
