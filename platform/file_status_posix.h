// What the POSIX halves of platform/ share about stat results.
#pragma once

#include <sys/stat.h>

#include "platform/input_file.h"

namespace pellucid {

FileType FileTypeOfMode(mode_t mode);
FileIdentity IdentityOfStat(const struct stat& info);

}  // namespace pellucid
