// What every operation of the reader does first and last, and the operations
// themselves over an archive source, which the path-based and the in-memory
// entry points share.
#pragma once

#include <memory>

#include "rar/rar_reader.h"
#include "rar/rar_state.h"

class rar_solid_resume;

// A fresh state record on the heap, or null when memory runs out (logged).
std::unique_ptr<rar_reader_state> rar_new_state();

// Opens the diagnostic log on the process's first call and sets the archive
// source (open false: the archive could not be read), the options (null:
// defaults) and the archive's name for the log.
void rar_start_operation(rar_reader_state& state, const rar_archive_source& archive,
                         const rar_read_options* options, const char* label);

// A source over `size` bytes at `data`; not open when data is null but size is not 0.
rar_archive_source rar_source_over(const unsigned char* data, size_t size);

// Copies text into a fixed buffer of capacity bytes, cut to fit, NUL-terminated.
void rar_copy_text(char* buffer, unsigned capacity, const char* text);

// Checks the archive's marker and moves to the first block. Logs and
// returns false when any of it fails (archive closed).
bool rar_open_for_walk(rar_reader_state& state);

// Clears the password, closes the archive and frees the window and the
// spare output buffer.
void rar_end_operation(rar_reader_state& state);

// The operations behind the public functions of the same names, on a source
// labelled `label` in the log. rar_extract_named goes on from `resume` when it
// is not null and applies, and leaves the point of a solid extraction there.
int rar_list_source(const rar_archive_source& archive, const char* label, rar_member_entry** head);
int rar_extract_named(const rar_archive_source& archive, const rar_read_options* options,
                      const char* label, const char* member_name, rar_solid_resume* resume,
                      unsigned char** data, uint32_t* size);
int rar_walk_source(const rar_archive_source& archive, const rar_read_options* options,
                    const char* label, int (*choose)(const rar_member_entry*, unsigned, void*),
                    int (*take)(const rar_walked_member*, void*), void* context);
