#include "core/zip_archive.h"

#include <unzip.h>

#include <cstring>

#include "core/zip_member_decoder.h"
#include "core/zip_memory_io.h"

namespace pellucid {
namespace {

constexpr size_t kReadChunk = 64 * 1024;
constexpr size_t kEndRecordSize = 22;
// Old writers stored this count when an archive had more members than the
// 16-bit field holds; minizip then lists entries until one fails to read.
constexpr uint64_t kUnknownEntryCount = 0xffff;
constexpr uint16_t kEncryptedFlag = 1;

uint16_t ReadU16LE(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// An archive of no members is its end record alone, and minizip does not
// see an end record at the very first byte.
bool IsEmptyArchive(const uint8_t* data, size_t size) {
  if (size < kEndRecordSize || std::memcmp(data, "PK\5\6", 4) != 0) return false;
  const uint16_t entries_here = ReadU16LE(data + 8);
  const uint16_t entries_total = ReadU16LE(data + 10);
  const uint16_t comment_size = ReadU16LE(data + 20);
  return entries_here == 0 && entries_total == 0 && kEndRecordSize + comment_size == size;
}

// Closes the member open for reading, on every way out of a read.
class OpenMember {
 public:
  explicit OpenMember(unzFile handle) : handle_(handle) {
    // Raw: minizip hands over the stored bytes and the decoder does the
    // rest, so that its own stop at the claimed size cannot hide more data.
    opened_ = unzOpenCurrentFile2(handle_, nullptr, nullptr, 1) == UNZ_OK;
  }
  ~OpenMember() {
    if (opened_) unzCloseCurrentFile(handle_);
  }
  OpenMember(const OpenMember&) = delete;
  OpenMember& operator=(const OpenMember&) = delete;

  bool opened() const { return opened_; }

 private:
  unzFile handle_;
  bool opened_ = false;
};

}  // namespace

void ZipArchive::HandleCloser::operator()(void* handle) const {
  unzClose(handle);
}

ZipArchive::ZipArchive() = default;
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
// The handle reads through the stream until it is closed, so it goes first.
ZipArchive& ZipArchive::operator=(ZipArchive&& other) noexcept {
  handle_ = std::move(other.handle_);
  stream_ = std::move(other.stream_);
  members_ = std::move(other.members_);
  entries_ = std::move(other.entries_);
  directory_complete_ = other.directory_complete_;
  return *this;
}
ZipArchive::~ZipArchive() = default;

std::optional<ZipArchive> ZipArchive::Open(const uint8_t* data, size_t size) {
  ZipArchive archive;
  archive.stream_ = std::make_unique<MemoryZipStream>();
  archive.stream_->data = data;
  archive.stream_->size = size;
  zlib_filefunc64_def functions = MemoryFileFunctions(*archive.stream_);
  // The functions read `data`; minizip's file name goes unused.
  archive.handle_.reset(unzOpen2_64("", &functions));
  if (!archive.handle_) {
    if (IsEmptyArchive(data, size)) return archive;
    return std::nullopt;
  }
  if (!archive.ListMembers()) return std::nullopt;
  return archive;
}

// Steps through the central directory. minizip stops at the count the end
// record states, or at the first entry it cannot read (the bytes after the
// last real entry are the end record, whose signature is not an entry's),
// and every step moves forward by at least an entry's fixed 46 bytes: a
// claimed count far above the real one costs no more than the real entries.
bool ZipArchive::ListMembers() {
  unzFile handle = handle_.get();
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(handle, &global) != UNZ_OK) return false;
  // minizip reads the first entry whatever the count; none are claimed here.
  if (global.number_entry == 0) return true;
  int step = unzGoToFirstFile(handle);
  while (step == UNZ_OK && AddCurrentMember()) step = unzGoToNextFile(handle);
  directory_complete_ =
      step == UNZ_END_OF_LIST_OF_FILE || global.number_entry == kUnknownEntryCount;
  return !members_.empty();
}

bool ZipArchive::AddCurrentMember() {
  unzFile handle = handle_.get();
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
    return false;
  // A buffer of exactly the name's size: minizip copies the bytes and adds
  // no terminator, so names keep any byte, zero included.
  std::string name(info.size_filename, '\0');
  if (!name.empty() && unzGetCurrentFileInfo64(handle, &info, name.data(), info.size_filename,
                                               nullptr, 0, nullptr, 0) != UNZ_OK)
    return false;
  unz64_file_pos position{};
  if (unzGetFilePos64(handle, &position) != UNZ_OK) return false;

  ZipMember member;
  member.name = std::move(name);
  member.compressed_size = info.compressed_size;
  member.uncompressed_size = info.uncompressed_size;
  member.encrypted = (info.flag & kEncryptedFlag) != 0;
  member.is_folder = !member.name.empty() && member.name.back() == '/';
  members_.push_back(std::move(member));
  entries_.push_back({position.pos_in_zip_directory, position.num_of_file,
                      static_cast<uint16_t>(info.compression_method),
                      static_cast<uint32_t>(info.crc)});
  return true;
}

ZipRead ZipArchive::Read(size_t index, uint64_t limit, std::vector<uint8_t>& out,
                         uint64_t* inflated) {
  out.clear();
  uint64_t produced = 0;
  const ZipMember& member = members_.at(index);
  const Entry& entry = entries_[index];
  ZipRead result = ZipRead::kUnsupported;
  const bool supported = entry.method == static_cast<uint16_t>(ZipMethod::kStored) ||
                         entry.method == static_cast<uint16_t>(ZipMethod::kDeflate);
  if (!member.encrypted && supported)
    result = ReadCurrentMember(entry, member.uncompressed_size, limit, out, produced);
  if (inflated != nullptr) *inflated = produced;
  return result;
}

ZipRead ZipArchive::ReadCurrentMember(const Entry& entry, uint64_t claimed_size, uint64_t limit,
                                      std::vector<uint8_t>& out, uint64_t& produced) {
  unzFile handle = handle_.get();
  unz64_file_pos position{entry.directory_offset, entry.number};
  if (unzGoToFilePos64(handle, &position) != UNZ_OK) return ZipRead::kDamaged;
  // Opening checks the local header against the directory entry.
  OpenMember open(handle);
  if (!open.opened()) return ZipRead::kDamaged;

  ZipMemberDecoder decoder(static_cast<ZipMethod>(entry.method), limit, out);
  std::vector<uint8_t> chunk(kReadChunk);
  ZipMemberDecoder::Step step = ZipMemberDecoder::Step::kMore;
  while (step == ZipMemberDecoder::Step::kMore) {
    const int count = unzReadCurrentFile(handle, chunk.data(), kReadChunk);
    if (count < 0) {
      step = ZipMemberDecoder::Step::kDamaged;  // the stored bytes run past the archive
    } else if (count == 0) {
      step = decoder.Finish();
    } else {
      step = decoder.Feed(chunk.data(), static_cast<size_t>(count));
    }
  }
  produced = decoder.produced();
  switch (step) {
    case ZipMemberDecoder::Step::kOverLimit:
      return ZipRead::kOverLimit;
    case ZipMemberDecoder::Step::kEnded:
      if (decoder.produced() == claimed_size && decoder.crc() == entry.crc) return ZipRead::kOk;
      return ZipRead::kDamaged;
    default:
      return ZipRead::kDamaged;
  }
}

bool LooksLikeZip(const uint8_t* data, size_t size) {
  if (size < 4) return false;
  return std::memcmp(data, "PK\3\4", 4) == 0 || std::memcmp(data, "PK\5\6", 4) == 0;
}

}  // namespace pellucid
