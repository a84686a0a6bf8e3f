#include "rar/rar_crc32.h"

void rar_build_crc_table(uint32_t (&table)[256]) {
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t value = i;
    for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
    table[i] = value;
  }
}

uint32_t rar_crc32_update(const uint32_t (&table)[256], uint32_t crc, const uint8_t* bytes,
                          size_t size) {
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}
