// The output buffer of the wanted member: a malloc block that grows with the
// bytes actually produced (a member's unp_size is only a claim), and the
// spare buffer an earlier member leaves to the next. The decoder and the
// member reader both write into it; it calls neither.
#pragma once

#include <cstdint>

#include "rar/rar_state.h"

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
