// The RAR 2.0 decompressor, driven by the extraction driver. It decodes the
// current member's packed data (the archive stream stands at its start) into
// the window and, for the wanted member, on into the output buffer, never
// beyond the member's unp_size. Its state lives in rar_reader_state::decoder
// and carries over to a following member that continues a solid stream
// (file flag 0x0010).
#pragma once

#include "rar/rar_state.h"

// Decodes one member: packed_left = pack_size and the output set up by the
// caller. With state.options.direct_output a wanted member that starts fresh
// is decoded straight into the output buffer rather than staged in the
// window (which receives the member's last 1 MiB afterwards); either way
// gives the same bytes and leaves the same decoder state and window.
void rar_unpack_member(rar_reader_state& state);

// Moves the buffer's last 32 bytes to its start and reads new packed bytes behind them.
void rar_fill_input(rar_reader_state& state);

// Reads the mode and the code lengths of the next block and builds its tables.
void rar_read_tables(rar_reader_state& state);

// Copies the window's pending bytes to the output (wanted member only).
// Returns false when they would pass unp_size: the bytes up to unp_size are
// copied, the overrun is logged and the member ends.
bool rar_flush_window(rar_reader_state& state);
