#include "rar/rar_solid_resume.h"

#include <cstdlib>
#include <cstring>

#include "rar/rar_archive.h"
#include "rar/rar_member_name.h"

void rar_solid_resume::WindowFree::operator()(uint8_t* window) const {
  std::free(window);
}

bool rar_solid_resume::SameIdentity(const Identity& a, const Identity& b) {
  return a.path == b.path && a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec &&
         a.changed.tv_sec == b.changed.tv_sec && a.changed.tv_nsec == b.changed.tv_nsec;
}

bool rar_solid_resume::ReadIdentity(const rar_reader_state& state, Identity& identity) {
  struct stat info {};
  if (state.archive == nullptr || ::fstat(fileno(state.archive), &info) != 0) return false;
  identity.path = state.archive_path;
  identity.device = info.st_dev;
  identity.inode = info.st_ino;
  identity.size = info.st_size;
  identity.modified = info.st_mtim;
  identity.changed = info.st_ctim;
  return true;
}

bool rar_solid_resume::Applies(const rar_reader_state& state) const {
  Identity now;
  if (!valid_ || !ReadIdentity(state, now) || !SameIdentity(now, identity_)) return false;
  for (const std::string& name : walked_names_) {
    if (rar_names_match(state.wanted_name, name.c_str())) return false;
  }
  return true;
}

bool rar_solid_resume::Restore(rar_reader_state& state) {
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
  if (!ReadIdentity(state, identity_)) {
    Clear();
    return;
  }
  next_block_ = state.block_end;
  file_ = state.file;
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

rar_solid_resume& rar_resume_point() {
  static rar_solid_resume resume;
  return resume;
}
