// Reader of RAR 2.x archives: lists the members of an archive file and
// extracts one member into memory. Plain single-volume archives (marker at
// offset 0), normal and solid; RAR 2.0 compression (LZ and multimedia modes)
// and stored members.
//
// The interface is C-style with 8-bit paths and names. Everything it hands
// out is allocated with malloc and belongs to the caller, who frees it with
// free. The reader keeps one process-wide state: calls must not overlap.
#pragma once

#include <cstdint>

// One archive member, in a singly linked list in archive order.
struct rar_member_entry {
  char* name;              // as stored, NUL-terminated (cut at an inner NUL); own malloc block
  uint16_t name_size;      // bytes of name read from the header (at most 259)
  uint32_t pack_size;      // packed bytes behind the header
  uint32_t unp_size;       // unpacked size
  uint8_t host_os;         // as stored
  uint32_t file_crc;       // CRC-32 of the unpacked bytes as stored (not checked)
  uint32_t file_time;      // modification time as stored
  uint8_t unp_ver;         // version needed to extract
  uint8_t method;          // 0x30 stored, anything else compressed
  uint32_t file_attr;      // as stored
  rar_member_entry* next;  // null after the last member
};

// Lists the members of the archive at archive_path (at most 255 bytes).
// Returns the number of entries linked into *head. *head is set to null once
// the archive has been recognised; on earlier failures it is left untouched,
// so set it to null before the call. Free each entry's name, then the entry.
int rar_list_members(const char* archive_path, rar_member_entry** head);

// Extracts the first member whose name matches member_name (at most 259
// bytes; letters compared without case, '/' and '\' both match '_').
// Returns 1 on success with *data a malloc block of the member's unp_size
// bytes and *size the bytes delivered (at most unp_size); returns 0 on
// failure with *data null and *size 0.
int rar_extract_member(const char* archive_path, const char* member_name, unsigned char** data,
                       uint32_t* size);
