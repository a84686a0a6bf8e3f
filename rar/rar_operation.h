// What every operation of the reader does first and last.
#pragma once

#include "rar/rar_state.h"

// Opens the diagnostic log on the process's first call and rebuilds the CRC table.
void rar_start_operation(rar_reader_state& state);

// Copies text into a fixed buffer of capacity bytes, cut to fit, NUL-terminated.
void rar_copy_text(char* buffer, unsigned capacity, const char* text);

// Opens the archive, checks its marker, allocates the window and moves to the
// first block. Logs and returns false when any of it fails (archive closed).
bool rar_open_for_walk(rar_reader_state& state);

// Clears the password, closes the archive and frees the window.
void rar_end_operation(rar_reader_state& state);
