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
//
// Only the path-based extraction keeps a point: the process holds one, which
// an extraction takes out for its run and puts back afterwards.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/input_file.h"
#include "rar/rar_state.h"

// What tells one archive file from another, or from itself rewritten.
struct rar_file_identity {
  std::string path;
  pellucid::FileIdentity file;

  bool operator==(const rar_file_identity& other) const = default;
};

class rar_solid_resume {
 public:
  // Forgets the saved point unless it was kept for an archive of this
  // identity, whose point it then becomes.
  void Identify(const rar_file_identity& identity);

  // True when a point is saved and no member walked before it answers to
  // the wanted name (the first member of a name is the one extracted).
  bool Applies(const char* wanted_name) const;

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
  bool valid_ = false;
  rar_file_identity identity_;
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

// The process's resume point for the path-based extraction, taken out for
// one extraction (empty when another holds it) and put back after it.
// Forgetting it makes a point taken before then not come back.
struct rar_resume_loan {
  std::unique_ptr<rar_solid_resume> point;
  uint64_t generation = 0;
};
rar_resume_loan rar_take_resume_point();
void rar_return_resume_point(rar_resume_loan loan);
void rar_forget_resume_point();
