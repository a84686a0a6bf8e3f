#include "core/zip_memory_io.h"

#include <algorithm>
#include <cstring>

namespace pellucid {
namespace {

MemoryZipStream& StreamOf(voidpf stream) {
  return *static_cast<MemoryZipStream*>(stream);
}

voidpf ZCALLBACK OpenStream(voidpf opaque, const void* /*name*/, int mode) {
  // Only reading is offered; minizip asks for an existing file to read.
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
  StreamOf(opaque).position = 0;
  return opaque;
}

uLong ZCALLBACK ReadStream(voidpf /*opaque*/, voidpf stream, void* buffer, uLong size) {
  MemoryZipStream& memory = StreamOf(stream);
  // position <= size always holds: seeks past the end are refused.
  const uint64_t count = std::min<uint64_t>(size, memory.size - memory.position);
  if (count > 0) std::memcpy(buffer, memory.data + memory.position, static_cast<size_t>(count));
  memory.position += count;
  memory.last_read_short = count < size;
  return static_cast<uLong>(count);
}

uLong ZCALLBACK WriteStream(voidpf, voidpf, const void*, uLong) {
  return 0;
}

ZPOS64_T ZCALLBACK TellStream(voidpf /*opaque*/, voidpf stream) {
  return StreamOf(stream).position;
}

// minizip passes offsets from the current position as unsigned values that
// may stand for negative ones (as a file seek would take them), so the
// offset is added modulo 2^64 and whatever lands beyond the end is refused.
long ZCALLBACK SeekStream(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin) {
  MemoryZipStream& memory = StreamOf(stream);
  uint64_t base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
      base = 0;
      break;
    case ZLIB_FILEFUNC_SEEK_CUR:
      base = memory.position;
      break;
    case ZLIB_FILEFUNC_SEEK_END:
      base = memory.size;
      break;
    default:
      return -1;
  }
  const uint64_t target = base + offset;
  if (target > memory.size) return -1;
  memory.position = target;
  return 0;
}

int ZCALLBACK CloseStream(voidpf, voidpf) {
  return 0;
}
int ZCALLBACK StreamError(voidpf /*opaque*/, voidpf stream) {
  return StreamOf(stream).last_read_short ? 1 : 0;
}

}  // namespace

zlib_filefunc64_def MemoryFileFunctions(MemoryZipStream& stream) {
  zlib_filefunc64_def functions{};
  functions.zopen64_file = OpenStream;
  functions.zread_file = ReadStream;
  functions.zwrite_file = WriteStream;
  functions.ztell64_file = TellStream;
  functions.zseek64_file = SeekStream;
  functions.zclose_file = CloseStream;
  functions.zerror_file = StreamError;
  functions.opaque = &stream;
  return functions;
}

}  // namespace pellucid
