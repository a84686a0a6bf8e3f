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
// window; the window is then owed the member's last 1 MiB (see
// rar_settle_window_before_member). Either way gives the same bytes and,
// once the hand-over is made, the same decoder state and window. False when
// the window is needed and no memory is left for it.
bool rar_unpack_member(rar_reader_state& state);

// Called before the current member (state.file, state.block) is decoded or
// read, while the bytes of an owed hand-over are still in place: makes the
// hand-over when the member may read the window (it continues the solid
// stream) or may write over those bytes (a stored member), and drops it when
// the member is compressed and starts afresh, which clears the window
// anyway. False when no memory is left for the window.
bool rar_settle_window_before_member(rar_reader_state& state);

// Makes an owed hand-over now (a state kept for later needs the whole
// window). False when no memory is left for the window.
bool rar_settle_window(rar_reader_state& state);

// Forgets an owed hand-over: nothing will read the window again.
void rar_drop_window_handover(rar_reader_state& state);

// Allocates the zeroed window if there is none yet; false when memory runs out.
bool rar_ensure_window(rar_reader_state& state);

// Puts the last of `produced` bytes at `source` (a fresh member's output
// from its first byte) into the window where the window path would have
// written them: output byte p at window position p mod 0x100000. Window
// bytes the member has not reached are cleared, as a fresh member's start
// clears them. REQUIRES: the window exists.
void rar_copy_output_to_window(rar_reader_state& state, const uint8_t* source, uint32_t produced);

// Moves the buffer's last 32 bytes to its start and reads new packed bytes behind them.
void rar_fill_input(rar_reader_state& state);

// Reads the mode and the code lengths of the next block and builds its tables.
void rar_read_tables(rar_reader_state& state);

// Copies the window's pending bytes to the output (wanted member only).
// Returns false when they would pass unp_size: the bytes up to unp_size are
// copied, the overrun is logged and the member ends.
bool rar_flush_window(rar_reader_state& state);
