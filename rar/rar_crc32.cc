#include "rar/rar_crc32.h"

#include <zlib.h>

uint32_t rar_crc32_update(uint32_t crc, const uint8_t* bytes, size_t size) {
  // zlib's crc32 has the same polynomial and takes and returns the inverted
  // register.
  return ~static_cast<uint32_t>(crc32_z(~crc, bytes, size));
}
