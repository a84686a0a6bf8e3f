// CRC-32 (reflected, polynomial 0xEDB88320) as the archive's header checks use it.
#pragma once

#include <cstddef>
#include <cstdint>

void rar_build_crc_table(uint32_t (&table)[256]);

// Continues register over size bytes (no initial or final inversion here).
uint32_t rar_crc32_update(const uint32_t (&table)[256], uint32_t crc, const uint8_t* bytes,
                          size_t size);
