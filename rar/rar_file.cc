// The path-based entry points: each one reads the archive file into memory
// and runs the in-memory operation over its bytes. A file that cannot be
// opened is a source that is not open, which the operation logs and fails
// as before. The file is read rather than mapped: a mapped file that someone
// else truncates meanwhile would end the process with SIGBUS.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "rar/rar_operation.h"
#include "rar/rar_reader.h"
#include "rar/rar_solid_resume.h"

namespace {

class ArchiveFileBytes {
 public:
  explicit ArchiveFileBytes(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) == 0) {
      identified_ = true;
      identity_.path = path;
      identity_.device = info.st_dev;
      identity_.inode = info.st_ino;
      identity_.size = info.st_size;
      identity_.modified = info.st_mtim;
      identity_.changed = info.st_ctim;
    }
    try {
      if (S_ISREG(info.st_mode) && info.st_size > 0)
        copy_.reserve(static_cast<size_t>(info.st_size));
      ReadAll(fd);
      opened_ = true;
    } catch (const std::bad_alloc&) {
      // No room for the archive: it fails as one that cannot be opened.
      copy_ = {};
    }
    ::close(fd);
  }
  ArchiveFileBytes(const ArchiveFileBytes&) = delete;
  ArchiveFileBytes& operator=(const ArchiveFileBytes&) = delete;

  rar_archive_source source() const {
    rar_archive_source source;
    if (!opened_) return source;
    return rar_source_over(copy_.data(), copy_.size());
  }
  // The file's identity, or null when it could not be read.
  const rar_file_identity* identity() const { return identified_ ? &identity_ : nullptr; }

 private:
  // Reads up to the end of the file or the first error, keeping what came
  // (a folder, for one, reads as nothing).
  void ReadAll(int fd) {
    unsigned char chunk[64 * 1024];
    for (;;) {
      const ssize_t count = ::read(fd, chunk, sizeof chunk);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return;
      copy_.insert(copy_.end(), chunk, chunk + count);
    }
  }

  bool opened_ = false;
  bool identified_ = false;
  rar_file_identity identity_;
  std::vector<unsigned char> copy_;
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
