// Files a movie loads from beside its projector ("level2.swf", "data.xml"),
// opened so that nothing outside the projector's folder can be read through
// them: each is opened once, and what is checked is the file then read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/unique_fd.h"

namespace pellucid {

enum class SideFileRefusal {
  kNone,
  kBadName,     // empty, absolute, ".", "..", a backslash or a NUL in a component
  kHidden,      // a component starts with a dot
  kMissing,     // not there, or a component is not a folder
  kLink,        // a component is a symbolic link
  kNotRegular,  // a folder, FIFO, socket or device
  kHardLinked,  // the file has more than one name: it may lie outside as well
  kTooLarge,    // over the size limit
  kUnreadable,  // the system refused to open or read it
};

struct SideFile {
  UniqueFd fd{-1};
  uint64_t size = 0;
  SideFileRefusal refusal = SideFileRefusal::kNone;
};

// Opens `relative` ('/'-separated) inside `folder` for reading. Every
// component must be a plain, visible name that is no symbolic link; the
// last must be a regular file with a single link, of at most `size_limit`
// bytes. Never waits: a FIFO is refused, not opened for a writer.
SideFile OpenSideFile(const std::filesystem::path& folder, std::string_view relative,
                      uint64_t size_limit);

// The bytes of an opened side file, read in chunks; nothing when a read
// fails or the file grew past `size_limit` since it was opened.
std::optional<std::vector<uint8_t>> ReadSideFile(const SideFile& file, uint64_t size_limit);

}  // namespace pellucid
