// The path-based entry points: each one reads the archive file into memory
// and runs the in-memory operation over its bytes. A file that cannot be
// opened is a source that is not open, which the operation logs and fails
// as before. The file is read rather than mapped: a mapped file that someone
// else truncates meanwhile would end the process with SIGBUS.
#include <cstdint>
#include <limits>
#include <new>

#include "platform/utf.h"
#include "platform/whole_file.h"
#include "rar/rar_operation.h"
#include "rar/rar_reader.h"
#include "rar/rar_solid_resume.h"

namespace {

class ArchiveFileBytes {
 public:
  explicit ArchiveFileBytes(const char* path) {
    pellucid::WholeFileOptions options;
    options.size_limit = std::numeric_limits<size_t>::max();
    options.read_streams = true;
    try {
      file_ = pellucid::ReadWholeFile(pellucid::PathFromUtf8(path), options);
    } catch (const std::bad_alloc&) {
      // No room for the archive: it fails as one that cannot be opened.
      return;
    }
    if (!file_.opened) return;
    opened_ = true;
    identity_.path = path;
    identity_.file = file_.identity;
  }
  ArchiveFileBytes(const ArchiveFileBytes&) = delete;
  ArchiveFileBytes& operator=(const ArchiveFileBytes&) = delete;

  rar_archive_source source() const {
    rar_archive_source source;
    if (!opened_) return source;
    // What could be read of a file that failed part way, or of a folder,
    // reads as nothing.
    return rar_source_over(file_.begin(), size_t(file_.size));
  }
  // The file's identity, or null when it could not be read.
  const rar_file_identity* identity() const { return opened_ ? &identity_ : nullptr; }

 private:
  bool opened_ = false;
  pellucid::WholeFile file_;
  rar_file_identity identity_;
};

}  // namespace

int rar_list_members(const char* archive_path, rar_member_entry** head) {
  // A listing starts a new round of extractions; an archive rewritten in
  // place within one tick of the file system's clock could otherwise pass for
  // the one an earlier extraction stopped in.
  rar_forget_resume_point();
  const ArchiveFileBytes file(archive_path);
  return rar_list_source(file.source(), archive_path, head);
}

int rar_extract_member(const char* archive_path, const char* member_name, unsigned char** data,
                       uint32_t* size) {
  const ArchiveFileBytes file(archive_path);
  rar_resume_loan loan = rar_take_resume_point();
  if (file.identity() == nullptr) {
    loan.point.reset();
  } else {
    if (!loan.point) loan.point.reset(new (std::nothrow) rar_solid_resume());
    if (loan.point) loan.point->Identify(*file.identity());
  }
  const int result = rar_extract_named(file.source(), nullptr, archive_path, member_name,
                                       loan.point.get(), data, size);
  rar_return_resume_point(std::move(loan));
  return result;
}

int rar_extract_members(const char* archive_path,
                        int (*choose)(const rar_member_entry* entry, unsigned index, void* context),
                        int (*take)(const rar_walked_member* member, void* context),
                        void* context) {
  // The walk leaves the decoder elsewhere than a saved resume point expects.
  rar_forget_resume_point();
  const ArchiveFileBytes file(archive_path);
  return rar_walk_source(file.source(), nullptr, archive_path, choose, take, context);
}
