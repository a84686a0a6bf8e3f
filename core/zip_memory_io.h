// minizip's file functions over bytes in memory. The archive is read where
// it lies: no file is opened, so reading behaves the same on every system,
// and every seek and read is held to the bytes' extent whatever offsets the
// archive states.
#pragma once

#include <ioapi.h>

#include <cstddef>
#include <cstdint>

namespace pellucid {

struct MemoryZipStream {
  const uint8_t* data = nullptr;
  uint64_t size = 0;
  uint64_t position = 0;
  bool last_read_short = false;  // the last read ended at the end of the bytes
};

// Functions whose opaque value is `stream`: opening hands back the stream
// itself (the name minizip passes is not looked at) and closing leaves it
// alone, so `stream` must outlive the minizip handle. Writing always fails.
//
// A read that ends at the end of the bytes is an error for minizip's error
// test: minizip reads header fields a byte at a time and, when a read comes
// up short without an error, takes the field as read (as a file at its end
// would let it), so an archive cut inside its end record would be opened
// with made-up values.
zlib_filefunc64_def MemoryFileFunctions(MemoryZipStream& stream);

}  // namespace pellucid
