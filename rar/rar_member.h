// One member's work, shared by the extraction by name and the walk over all
// members: the output buffer of the wanted member, which grows with the
// bytes actually produced (a member's unp_size is only a claim), and the
// decoding of stored or compressed data into it.
#pragma once

#include <cstdint>

#include "rar/rar_state.h"

// Whether the current member's claimed size is within the member limit.
bool rar_member_size_allowed(const rar_reader_state& state);

// Starts an empty output buffer for the wanted current member (the spare
// buffer when there is one). Logs and returns false when memory runs out.
bool rar_begin_output(rar_reader_state& state);

// Makes room for `needed` bytes (at most the member's unp_size and
// kRarOutputSlack) in the output, growing it geometrically. Logs, marks the
// output failed and returns false when memory runs out.
bool rar_reserve_output(rar_reader_state& state, uint32_t needed);

// Frees the output buffer (if any) and forgets it.
void rar_discard_output(rar_reader_state& state);

// Keeps the output buffer (if any) as the spare that the next
// rar_begin_output takes, in place of any earlier spare.
void rar_keep_output_for_reuse(rar_reader_state& state);
void rar_free_spare_output(rar_reader_state& state);

// Decodes the current member (stored bytes or the decompressor), into the
// output when it is the wanted one. False when its compression cannot be
// handled or memory for the window runs out (logged).
bool rar_process_member(rar_reader_state& state);

struct rar_member_entry;

// The current member's header fields as an entry; name points into the
// state (valid until the next block is read) and next is null.
void rar_describe_member(const rar_reader_state& state, rar_member_entry& entry);
