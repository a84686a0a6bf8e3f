// CRC-32 (reflected, polynomial 0xEDB88320) as the archive's checks use it.
#pragma once

#include <cstddef>
#include <cstdint>

// Continues register over size bytes (no initial or final inversion here).
uint32_t rar_crc32_update(uint32_t crc, const uint8_t* bytes, size_t size);
