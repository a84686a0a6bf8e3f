// Where the last extraction from a solid archive stopped, so that the next
// extraction of a member further on in the same, unchanged archive goes on
// from there instead of decoding the whole front of the archive again.
//
// In a solid archive each member can only be decoded after every member in
// front of it. Extracting all N members one by one would decode N(N+1)/2
// members; with the resume point it decodes N. The bytes delivered are the
// same: the decoder state kept after the wanted member is exactly the state a
// walk from the start holds at that point (a wanted member and a passed-over
// one leave the decoder alike), and the walk goes on from the same position.
//
// "Unchanged" is judged by path, device, inode, size and the modification
// and change times; listing an archive forgets the point, so a new round of
// list-then-extract never relies on timestamps alone.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "rar/rar_state.h"

class rar_solid_resume {
 public:
  // True when `state` has just opened the same archive as the saved point,
  // unchanged, and no member walked before that point answers to the wanted
  // name (the first member of a name is the one extracted).
  bool Applies(const rar_reader_state& state) const;

  // Puts the saved decoder state, window and walk position back into `state`.
  // Returns false when the archive cannot be positioned there.
  bool Restore(rar_reader_state& state);

  // Records a member the walk has passed or extracted.
  void NoteMember(const char* stored_name) { walked_names_.emplace_back(stored_name); }

  // Keeps the state after a successful extraction; takes over the window.
  void Save(rar_reader_state& state);

  // Forgets the saved point and the members walked (a walk from the start).
  void Clear();

 private:
  struct Identity {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{}, changed{};
  };
  static bool SameIdentity(const Identity& a, const Identity& b);
  static bool ReadIdentity(const rar_reader_state& state, Identity& identity);

  bool valid_ = false;
  Identity identity_;
  int64_t next_block_ = 0;
  rar_file_header file_;
  std::unique_ptr<rar_decoder_state> decoder_;
  struct WindowFree {
    void operator()(uint8_t* window) const;
  };
  std::unique_ptr<uint8_t, WindowFree> window_;
  uint32_t window_dirty_ = 0;
  std::vector<std::string> walked_names_;
};

// The process's one resume point, beside the one reader state.
rar_solid_resume& rar_resume_point();
