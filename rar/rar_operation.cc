/*
 * Frames every operation on an archive with shared first and last steps. A state record is
 * created, given its source, options and label, and moved past the marker and main header; at the
 * end its buffers are released. The end step also belongs after a failed open, as the listing does
 * it.
 */
#include "rar/rar_operation.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "rar/rar_archive.h"
#include "rar/rar_log.h"
#include "rar/rar_output.h"
#include "rar/rar_unpack.h"

std::unique_ptr<rar_reader_state> rar_new_state() {
  std::unique_ptr<rar_reader_state> state(new (std::nothrow) rar_reader_state());
  if (!state) {
    // rar_start_operation has not run yet at this point, so the log must be opened here for the
    // message to appear.
    rar_log_start();
    RAR_LOG("Can't allocate memory for the reader's state!");
  }
  return state;
}

void rar_start_operation(rar_reader_state& state, const rar_archive_source& archive,
                         const rar_read_options* options, const char* label) {
  rar_log_start();
  state.archive = archive;
  state.archive.position = 0;
  state.options = options != nullptr ? *options : rar_read_options{};
  state.archive_label = label;
}

rar_archive_source rar_source_over(const unsigned char* data, size_t size) {
  rar_archive_source source;
  source.data = data;
  source.size = data != nullptr ? size : 0;
  // Null data with size 0 counts as an open, empty archive.
  source.open = data != nullptr || size == 0;
  return source;
}

// The capacity must be at least 1, as the NUL is written in any case. With capacity 4, "movie"
// becomes "mov".
void rar_copy_text(char* buffer, unsigned capacity, const char* text) {
  unsigned length = 0;
  while (length + 1 < capacity && text[length] != '\0') ++length;
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}

bool rar_open_for_walk(rar_reader_state& state) {
  if (!state.archive.open) {
    RAR_LOG("Error opening file.");
    return false;
  }
  if (!rar_check_marker(state)) return false;
  // The window is allocated when a member first needs it.
  return rar_skip_main_header_rest(state);
}

void rar_end_operation(rar_reader_state& state) {
  std::memset(state.password, 0, sizeof state.password - 1);
  rar_close_archive(state);
  rar_drop_window_handover(state);
  rar_free_spare_output(state);
  std::free(state.window);
  state.window = nullptr;
}
