/*
 * Parks a solid walk's decoder, window and next block position between extractions. Save moves the
 * window in and Restore moves it out, so each save serves one successful Restore. A mutex-guarded
 * slot lends the point out by move, and a generation count rejects loans taken before a forget.
 */
#include "rar/rar_solid_resume.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "rar/rar_archive.h"
#include "rar/rar_member_name.h"

void rar_solid_resume::WindowFree::operator()(uint8_t* window) const {
  std::free(window);
}

void rar_solid_resume::Identify(const rar_file_identity& identity) {
  if (identity == identity_) return;
  Clear();
  identity_ = identity;
}

bool rar_solid_resume::Applies(const char* wanted_name) const {
  if (!valid_) return false;
  for (const std::string& name : walked_names_) {
    if (rar_names_match(wanted_name, name.c_str())) return false;
  }
  return true;
}

bool rar_solid_resume::Restore(rar_reader_state& state) {
  // Seeking comes first, so a failure returns before the decoder, window or saved point is
  // touched.
  if (!rar_seek(state, next_block_)) return false;
  state.decoder = *decoder_;
  std::free(state.window);
  state.window = window_.release();
  state.window_dirty = window_dirty_;
  state.file = file_;
  valid_ = false;  // the window is the state's again until the next Save
  return true;
}

void rar_solid_resume::Save(rar_reader_state& state) {
  next_block_ = state.block_end;
  file_ = state.file;
  // Allocated on the first save and overwritten by later ones; Clear leaves it in place.
  if (!decoder_) decoder_ = std::make_unique<rar_decoder_state>();
  *decoder_ = state.decoder;
  window_.reset(state.window);
  state.window = nullptr;
  window_dirty_ = state.window_dirty;
  valid_ = true;
}

void rar_solid_resume::Clear() {
  valid_ = false;
  window_.reset();
  walked_names_.clear();
}

namespace {

struct ResumeSlot {
  std::mutex mutex;
  std::unique_ptr<rar_solid_resume> point;
  uint64_t generation = 0;  // counts the times the point was forgotten
};

ResumeSlot& Slot() {
  static ResumeSlot slot;
  return slot;
}

}  // namespace

rar_resume_loan rar_take_resume_point() {
  ResumeSlot& slot = Slot();
  std::lock_guard<std::mutex> lock(slot.mutex);
  // The move empties the slot, so an overlapping extraction gets a null point.
  return {std::move(slot.point), slot.generation};
}

void rar_return_resume_point(rar_resume_loan loan) {
  ResumeSlot& slot = Slot();
  std::unique_ptr<rar_solid_resume> dropped;  // freed outside the lock
  std::lock_guard<std::mutex> lock(slot.mutex);
  // A loan taken at generation 4 is dropped if a forget has since made it 5.
  if (loan.generation != slot.generation) return;
  dropped = std::move(slot.point);
  slot.point = std::move(loan.point);
}

void rar_forget_resume_point() {
  ResumeSlot& slot = Slot();
  // Declared before the lock, so destroyed after the mutex is released.
  std::unique_ptr<rar_solid_resume> dropped;
  std::lock_guard<std::mutex> lock(slot.mutex);
  dropped = std::move(slot.point);
  ++slot.generation;
}
