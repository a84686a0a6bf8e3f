#include "core/rar_projector.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "core/file_image.h"
#include "core/movie_candidate.h"
#include "platform/file_error.h"
#include "platform/message_box.h"
#include "platform/temp_files.h"
#include "platform/utf.h"
#include "rar/rar_reader.h"

namespace pellucid {
namespace {

constexpr char kRarMarker[4] = {'R', 'a', 'r', '!'};
constexpr size_t kMoviePrefix = 5;  // member bytes in front of the movie header
constexpr size_t kCopyPiece = 4096;

struct Freer {
  void operator()(void* block) const { std::free(block); }
};
using MemberData = std::unique_ptr<unsigned char, Freer>;

// The member list as the reader hands it out, freed entry by entry.
class MemberList {
 public:
  explicit MemberList(const std::filesystem::path& archive) {
    count_ = rar_list_members(archive.c_str(), &head_);
  }
  ~MemberList() {
    while (head_ != nullptr) {
      rar_member_entry* next = head_->next;
      std::free(head_->name);
      std::free(head_);
      head_ = next;
    }
  }
  MemberList(const MemberList&) = delete;
  MemberList& operator=(const MemberList&) = delete;

  int count() const { return count_; }
  const rar_member_entry* head() const { return head_; }

 private:
  rar_member_entry* head_ = nullptr;
  int count_ = 0;
};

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

UniqueFile OpenForReading(const std::filesystem::path& path) {
  UniqueFile file(std::fopen(path.c_str(), "rb"));
  if (!file) ThrowFileErrorFromErrno(errno, path);
  return file;
}

uint64_t FileLength(std::FILE* file, const std::filesystem::path& path) {
  if (std::fseek(file, 0, SEEK_END) != 0) ThrowFileErrorFromErrno(errno, path);
  const long length = std::ftell(file);
  if (length < 0) ThrowFileErrorFromErrno(errno, path);
  return static_cast<uint64_t>(length);
}

void CopyArchivePart(std::FILE* input, const std::filesystem::path& input_path, ArchiveCopy& copy) {
  if (std::fseek(input, static_cast<long>(kRarStubSize), SEEK_SET) != 0)
    ThrowFileErrorFromErrno(errno, input_path);
  unsigned char piece[kCopyPiece];
  for (size_t got; (got = std::fread(piece, 1, sizeof piece, input)) > 0;) {
    if (std::fwrite(piece, 1, got, copy.file()) != got) ThrowFileErrorFromErrno(errno, copy.path());
  }
  if (std::ferror(input)) ThrowFileErrorFromErrno(EIO, input_path);
  copy.Close();
}

// Reads the movie at byte 5 of one member's data and, when it is accepted,
// writes it and appends its record.
void ReadMemberMovie(const unsigned char* data, uint32_t size, uint32_t archive_size,
                     const char* stored_name, TempMovieWriter& writer) {
  if (size < kMoviePrefix + 8) return;
  embed_headinf located;
  located.movie_offset = kMoviePrefix;
  located.member_name = stored_name;
  AppendMovieIfAccepted(data + kMoviePrefix, data + size, archive_size, std::move(located), writer);
}

void ScanMembers(const std::filesystem::path& archive, uint32_t archive_size, MovieList& list) {
  const MemberList members(archive);
  // Written in turn: each member's data is released before the next one.
  TempMovieWriter writer(list, 0);
  for (const rar_member_entry* entry = members.head(); entry != nullptr; entry = entry->next) {
    // The stored bytes go back to the reader unchanged; only the extension
    // test looks at the decoded text.
    if (!HasSwfExtension(DecodeMemberName(entry->name))) continue;
    unsigned char* raw = nullptr;
    uint32_t size = 0;
    const int extracted = rar_extract_member(archive.c_str(), entry->name, &raw, &size);
    const MemberData data(raw);
    if (!extracted) continue;
    ReadMemberMovie(data.get(), size, archive_size, entry->name, writer);
  }
}

bool ScanArchivePart(const std::filesystem::path& path, MovieList& list) {
  UniqueFile input = OpenForReading(path);
  const uint64_t length = FileLength(input.get(), path);
  if (length <= kRarStubSize) return false;
  RefuseOversizedInput(length, path);
  const auto archive_size = static_cast<uint32_t>(length - kRarStubSize);
  ArchiveCopy copy;
  CopyArchivePart(input.get(), path, copy);
  ScanMembers(copy.path(), archive_size, list);
  return true;
}

}  // namespace

bool IsRarPackaged(const std::filesystem::path& path) {
  try {
    UniqueFile file = OpenForReading(path);
    if (FileLength(file.get(), path) <= kRarStubSize) return false;
    if (std::fseek(file.get(), static_cast<long>(kRarStubSize), SEEK_SET) != 0)
      ThrowFileErrorFromErrno(errno, path);
    char marker[4];
    const size_t got = std::fread(marker, 1, sizeof marker, file.get());
    if (got < sizeof marker && std::ferror(file.get())) ThrowFileErrorFromErrno(EIO, path);
    return got == sizeof marker && std::equal(marker, marker + 4, kRarMarker);
  } catch (const FileError& error) {
    ReportFileError(error);
    return false;
  }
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
  // The archive reader keeps one process-wide state: one scan at a time.
  static std::mutex reader_lock;
  std::lock_guard guard(reader_lock);
  try {
    return ScanArchivePart(path, *list);
  } catch (const FileError& error) {
    ReportFileError(error);
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace pellucid
