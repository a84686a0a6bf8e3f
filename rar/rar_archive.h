// The archive walk.
//
// Layout of a RAR 2.x archive (all numbers little-endian):
//   marker        7 bytes at offset 0: "Rar!" 1A 07 00 (or "Hollin!")
//   main header  13 bytes: crc16, type (0x73), flags (0x0008 solid), head_size,
//                6 reserved bytes; head_size - 13 further bytes are skipped
//   blocks       one after another up to the end of the file, each starting
//                with crc16, type, flags, head_size. Flag 0x8000 adds a
//                32-bit add_size of data bytes behind the header. A file
//                header (type 0x74) continues with pack_size, unp_size,
//                host_os, file_crc, file_time, unp_ver, method, name_size,
//                file_attr (32 bytes in all), then the name; its packed data
//                starts at block start + head_size. Blocks of other types are
//                passed over, except sub-blocks (0x77), which the reader
//                does not support.
#pragma once

#include <cstdint>

#include "rar/rar_state.h"

// The archive source reads nothing more once closed.
void rar_close_archive(rar_reader_state& state);

// Reads the marker and the main header from offset 0. Logs, closes the
// source and returns false when it is not an archive this reader handles.
bool rar_check_marker(rar_reader_state& state);

// Moves to the first block, behind the main header's extra bytes. A main
// header that claims more bytes than the archive holds leaves the position at
// the end, where no block follows.
bool rar_skip_main_header_rest(rar_reader_state& state);

// Reads the next file header or sub-block, passing over other blocks.
// Returns the bytes read (> 0) with the block summary, block start/end and,
// for a file header, the header fields and member_name set; 0 or less when no
// further member follows. A sub-block leaves the stream at its start.
int rar_next_member_block(rar_reader_state& state);

// Moves the read position to `position`. A position beyond the end (or a
// closed source) fails and leaves the read position at the end, so that what
// follows reads nothing.
bool rar_seek(rar_reader_state& state, int64_t position);

// Reads up to min(requested, packed bytes left) packed bytes from the
// current position; returns the count read.
uint32_t rar_read_packed(rar_reader_state& state, uint8_t* destination, uint32_t requested);

// The packed bytes rar_read_packed can still deliver: the packed bytes left,
// cut to what the archive holds behind the read position.
uint32_t rar_packed_bytes_available(const rar_reader_state& state);
