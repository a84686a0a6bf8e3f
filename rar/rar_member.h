// One member's work, shared by the extraction by name and the walk over all
// members: the size check, and the decoding of stored or compressed data
// into the wanted member's output buffer (rar_output.h).
#pragma once

#include "rar/rar_state.h"

// Whether the current member's claimed size is within the member limit.
bool rar_member_size_allowed(const rar_reader_state& state);

// Decodes the current member (stored bytes or the decompressor), into the
// output when it is the wanted one. False when its compression cannot be
// handled or memory for the window runs out (logged).
bool rar_process_member(rar_reader_state& state);

struct rar_member_entry;

// The current member's header fields as an entry; name points into the
// state (valid until the next block is read) and next is null.
void rar_describe_member(const rar_reader_state& state, rar_member_entry& entry);
