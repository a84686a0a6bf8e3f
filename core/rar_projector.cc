#include "core/rar_projector.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "core/file_image.h"
#include "core/movie_candidate.h"
#include "lang/builtin_texts.h"
#include "lang/format_text.h"
#include "lang/lang_catalog.h"
#include "platform/file_error.h"
#include "platform/message_box.h"
#include "platform/temp_files.h"
#include "platform/unique_fd.h"
#include "platform/utf.h"
#include "rar/rar_reader.h"

namespace pellucid {
namespace {

constexpr char kRarMarker[4] = {'R', 'a', 'r', '!'};
constexpr size_t kMoviePrefix = 5;  // member bytes in front of the movie header

// Deletes the temporary archive copy when the scan ends, however it ends.
class ArchiveCopy {
 public:
  ArchiveCopy() : created_(CreateTempFile("~", "rar")) {}
  ~ArchiveCopy() {
    created_.file.reset();
    RemoveTempFile(created_.path);
  }
  ArchiveCopy(const ArchiveCopy&) = delete;
  ArchiveCopy& operator=(const ArchiveCopy&) = delete;

  const std::filesystem::path& path() const { return created_.path; }
  std::FILE* file() const { return created_.file.get(); }
  void Close() {
    if (std::fclose(created_.file.release()) != 0) ThrowFileErrorFromErrno(errno, path());
  }

 private:
  CreatedTempFile created_;
};

void ReportFileError(const FileError& error) {
  GetMessageBoxes().ReportFileError(error, MessageIcon::kWarning);
}

// The archive part goes to disk because the RAR reader reads archives only
// by path; it comes from the image already in memory, so the input is read
// once and a stream can be scanned too.
void CopyArchivePart(const FileImage& image, ArchiveCopy& copy) {
  const uint8_t* archive = image.begin() + kRarStubSize;
  const size_t size = image.size - kRarStubSize;
  if (std::fwrite(archive, 1, size, copy.file()) != size)
    ThrowFileErrorFromErrno(errno, copy.path());
  copy.Close();
}

// Reads the movie at byte 5 of one member's data and, when it is accepted,
// writes it and appends its record.
void ReadMemberMovie(const unsigned char* data, uint32_t size, uint32_t archive_size,
                     const char* stored_name, bool damaged, TempMovieWriter& writer,
                     ImportBudget& budget) {
  if (size < kMoviePrefix + 8) return;
  embed_headinf located;
  located.movie_offset = kMoviePrefix;
  located.member_name = stored_name;
  located.damaged = damaged;
  AppendMovieIfAccepted(data + kMoviePrefix, data + size, archive_size, std::move(located), writer,
                        budget);
}

// The translated text, or the built-in one where no language catalogue has
// been set up (the command-line tool).
std::u16string MessageText(StringId id) {
  try {
    return LoadTranslatedString(id);
  } catch (const std::logic_error&) {
    return std::u16string(LoadResourceString(id));
  }
}

void ReportMember(ArchiveMemberProblem problem, const rar_member_entry& entry) {
  const std::u16string name = DecodeMemberName(entry.name);
  const std::u16string size = Utf8ToUtf16(std::to_string(entry.unp_size));
  const StringId text =
      problem == ArchiveMemberProblem::kDamaged ? kIdsMemberDamaged : kIdsMemberTooLarge;
  GetMessageBoxes().ReportArchiveMember(problem, name, entry.unp_size,
                                        FormatText(MessageText(text), {name, size}));
}

// The one walk over the archive: every ".swf" member is extracted at its own
// position and its movie read at once. An error in the middle ends the walk
// and is raised again once the reader is out of its operation.
struct MemberScan {
  uint32_t archive_size;
  // Written in turn: each member's data is released when the walk moves on.
  TempMovieWriter& writer;
  ImportBudget& budget;
  std::exception_ptr error;

  static int Choose(const rar_member_entry* entry, unsigned /*index*/, void* context) {
    if (static_cast<MemberScan*>(context)->budget.Exhausted()) return RAR_STOP_WALK;
    // The extension test looks at the decoded text of the stored bytes.
    return HasSwfExtension(DecodeMemberName(entry->name)) ? RAR_EXTRACT_MEMBER : RAR_SKIP_MEMBER;
  }

  static int Take(const rar_walked_member* member, void* context) {
    auto& scan = *static_cast<MemberScan*>(context);
    try {
      scan.Read(*member);
      return 1;
    } catch (...) {
      scan.error = std::current_exception();
      return 0;
    }
  }

  void Read(const rar_walked_member& member) {
    const char* name = member.entry->name;
    switch (member.outcome) {
      case RAR_MEMBER_TOO_LARGE:
        ReportMember(ArchiveMemberProblem::kTooLarge, *member.entry);
        return;
      case RAR_MEMBER_DAMAGED:
        // Still read: a damaged movie may be partly usable, and its record says so.
        ReportMember(ArchiveMemberProblem::kDamaged, *member.entry);
        [[fallthrough]];
      case RAR_MEMBER_SOUND:
        budget.ChargeInflated(member.size);
        ReadMemberMovie(member.data, member.size, archive_size, name,
                        member.outcome == RAR_MEMBER_DAMAGED, writer, budget);
        return;
      default:  // compression not handled: skipped in silence
        return;
    }
  }
};

void ScanMembers(const std::filesystem::path& archive, uint32_t archive_size, MovieList& list,
                 ImportBudget& budget) {
  TempMovieWriter writer(list, 0, &budget);
  MemberScan scan{archive_size, writer, budget, nullptr};
  rar_extract_members(archive.c_str(), &MemberScan::Choose, &MemberScan::Take, &scan);
  if (scan.error) std::rethrow_exception(scan.error);
}

// Reads the marker without taking more of the input: a regular file only,
// opened without blocking.
bool HasRarMarker(const std::filesystem::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) ThrowFileErrorFromErrno(errno, path);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) ThrowFileErrorFromErrno(errno, path);
  if (!S_ISREG(info.st_mode)) RefuseNonRegularFile(info.st_mode, path);
  if (static_cast<uint64_t>(info.st_size) <= kRarStubSize) return false;
  char marker[4];
  ssize_t got;
  do {
    got = ::pread(fd.get(), marker, sizeof marker, static_cast<off_t>(kRarStubSize));
  } while (got < 0 && errno == EINTR);
  if (got < 0) ThrowFileErrorFromErrno(errno, path);
  return got == sizeof marker && std::equal(marker, marker + 4, kRarMarker);
}

}  // namespace

bool IsRarPackaged(const std::filesystem::path& path) {
  try {
    return HasRarMarker(path);
  } catch (const FileError& error) {
    ReportFileError(error);
    return false;
  }
}

bool IsRarPackaged(const FileImage& image) {
  return image.size > kRarStubSize &&
         std::equal(kRarMarker, kRarMarker + 4, image.begin() + kRarStubSize);
}

void ScanRarImage(const FileImage& image, MovieList& list, ImportBudget& budget) {
  if (image.size <= kRarStubSize) return;
  // The archive reader keeps one process-wide state: one scan at a time.
  static std::mutex reader_lock;
  std::lock_guard guard(reader_lock);
  const auto archive_size = static_cast<uint32_t>(image.size - kRarStubSize);
  ArchiveCopy copy;
  CopyArchivePart(image, copy);
  budget.ChargeWritten(archive_size);
  ScanMembers(copy.path(), archive_size, list, budget);
}

bool HasSwfExtension(const std::u16string& name) {
  const size_t dot = name.rfind(u'.');
  if (dot == std::u16string::npos || name.find_first_of(u"\\ ", dot) != std::u16string::npos)
    return false;
  const std::u16string extension = name.substr(dot);
  if (extension.size() != 4) return false;
  const char16_t* expected = u".swf";
  for (size_t i = 0; i < 4; ++i) {
    const char16_t c = extension[i];
    const char16_t lower = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    if (lower != expected[i]) return false;
  }
  return true;
}

std::u16string DecodeMemberName(const std::string& stored) {
  std::u16string utf16 = Utf8ToUtf16(stored);
  if (Utf16ToUtf8(utf16) == stored) return utf16;
  std::u16string latin1;
  for (const char c : stored) latin1 += static_cast<char16_t>(static_cast<uint8_t>(c));
  return latin1;
}

bool ScanRarProjector(const std::filesystem::path& path, MovieList* list) {
  if (list == nullptr) return false;
  try {
    FileImage image;
    if (const int error = ReadInputImage(path, image)) ThrowFileErrorFromErrno(error, path);
    if (image.size <= kRarStubSize) return false;
    ImportBudget budget = ImportBudget::ForInputSize(image.size);
    ScanRarImage(image, *list, budget);
    return true;
  } catch (const FileError& error) {
    ReportFileError(error);
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace pellucid
