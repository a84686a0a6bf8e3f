#include "core/rar_projector.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>

#include "core/file_image.h"
#include "core/movie_candidate.h"
#include "platform/utf.h"
#include "rar/rar_reader.h"

namespace pellucid {
namespace {

constexpr char kRarMarker[4] = {'R', 'a', 'r', '!'};
constexpr size_t kMoviePrefix = 5;  // member bytes in front of the movie header

// Reads the movie at byte 5 of one member's data and, when it is accepted,
// writes it and appends its record.
void ReadMemberMovie(const unsigned char* data, uint32_t size, uint32_t archive_size,
                     const char* stored_name, bool damaged, TempMovieWriter& writer,
                     ImportBudget& budget) {
  if (size < kMoviePrefix + 8) return;
  embed_headinf located;
  located.movie_offset = kMoviePrefix;
  located.member_name = stored_name;
  located.layout = MovieLayout::kRarMember;
  located.damaged = damaged;
  AppendMovieIfAccepted(data + kMoviePrefix, data + size, archive_size, std::move(located), writer,
                        budget);
}

// The one walk over the archive: every ".swf" member is extracted at its own
// position and its movie read at once. An error in the middle ends the walk
// and is raised again once the reader is out of its operation.
struct MemberScan {
  uint32_t archive_size;
  // Written in turn: each member's data is released when the walk moves on.
  TempMovieWriter& writer;
  ImportBudget& budget;
  std::vector<ImportNote>& notes;
  const ImportOptions& options;
  const MovieList& list;
  uint64_t image_size;
  uint64_t walked = kRarStubSize;  // bytes of the image up to this member, about
  std::exception_ptr error;

  static int Choose(const rar_member_entry* entry, unsigned /*index*/, void* context) {
    auto& scan = *static_cast<MemberScan*>(context);
    scan.options.Report(ImportProgress::Stage::kScanning, std::min(scan.walked, scan.image_size),
                        scan.image_size, scan.list.size());
    if (scan.budget.Exhausted() || scan.options.Cancelled()) return RAR_STOP_WALK;
    scan.walked += entry->pack_size;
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

  void Note(ImportNote::Kind kind, const rar_member_entry& entry) {
    notes.push_back(ImportNote{kind, entry.name, entry.unp_size});
  }

  void Read(const rar_walked_member& member) {
    const char* name = member.entry->name;
    switch (member.outcome) {
      case RAR_MEMBER_TOO_LARGE:
        Note(ImportNote::Kind::kOversizedMember, *member.entry);
        return;
      case RAR_MEMBER_DAMAGED:
        // Still read: a damaged movie may be partly usable, and its record says so.
        Note(ImportNote::Kind::kDamagedMember, *member.entry);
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

}  // namespace

bool IsRarPackaged(const FileImage& image) {
  // The whole marker must lie inside the image: one to three bytes after the
  // stub are not an archive.
  return image.size >= kRarStubSize + sizeof kRarMarker &&
         std::equal(kRarMarker, kRarMarker + sizeof kRarMarker, image.begin() + kRarStubSize);
}

void ScanRarImage(const FileImage& image, MovieList& list, ImportBudget& budget,
                  const ImportOptions& options, std::vector<ImportNote>& notes) {
  if (image.size <= kRarStubSize) return;
  // The archive is read where it lies in the image, with a reader state of
  // this scan's own: scans of several inputs may run at once.
  const uint8_t* archive = image.begin() + kRarStubSize;
  const auto archive_size = static_cast<uint32_t>(image.size - kRarStubSize);
  rar_read_options read_options;
  read_options.member_limit = options.member_limit;
  TempMovieWriter writer(list, 0, options.keep_exact_copies, &budget);
  MemberScan scan{archive_size, writer,     budget,       notes,  options,
                  list,         image.size, kRarStubSize, nullptr};
  rar_extract_members_in_memory(archive, archive_size, &read_options, &MemberScan::Choose,
                                &MemberScan::Take, &scan);
  if (scan.error) std::rethrow_exception(scan.error);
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

}  // namespace pellucid
