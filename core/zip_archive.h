// Zip archives read from bytes in memory, over minizip. Mac projectors are
// application bundles, and bundles travel zipped: this lists an archive's
// members and inflates one at a time, trusting none of the sizes, offsets
// or names the archive states.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pellucid {

struct MemoryZipStream;

struct ZipMember {
  std::string name;                // as stored: bytes in no known encoding, an untrusted path
  uint64_t compressed_size = 0;    // as the central directory claims
  uint64_t uncompressed_size = 0;  // as claimed; never trusted for allocation
  bool encrypted = false;
  bool is_folder = false;  // the name ends in '/'
};

enum class ZipRead {
  kOk,
  kOverLimit,    // the data would come to more than the limit
  kDamaged,      // faulty data, a CRC-32 or size other than claimed, a member cut short
  kUnsupported,  // encrypted, or a method other than stored and deflate
};

class ZipArchive {
 public:
  // Opens the archive whose bytes are `data` (they must outlive the
  // archive; they may start with other bytes, as a self-extractor's do).
  // nullopt when the bytes hold no end record of a zip archive, or none of
  // the central directory entries it claims can be read.
  static std::optional<ZipArchive> Open(const uint8_t* data, size_t size);

  ZipArchive(ZipArchive&&) noexcept;
  ZipArchive& operator=(ZipArchive&&) noexcept;
  ~ZipArchive();

  // In central directory order.
  const std::vector<ZipMember>& members() const { return members_; }
  // False when the central directory ends in a fault before the number of
  // entries its end record states (a claim of 65535 is taken as "unknown",
  // as old writers stored it for more): members() holds those before it.
  bool directory_complete() const { return directory_complete_; }

  // Inflates member `index` into `out`, replacing its content and keeping
  // at most `limit` bytes, whatever the member claims. kOk only when the
  // stored bytes (or the deflate stream, to its end) give exactly the size
  // and CRC-32 the directory claims. On every other result `out` holds the
  // bytes produced before the fault or the limit (none for kUnsupported).
  // `inflated`, when given, receives every byte decompression produced,
  // those beyond the limit included, for the caller's budget. An index not
  // below members().size() throws std::out_of_range.
  ZipRead Read(size_t index, uint64_t limit, std::vector<uint8_t>& out,
               uint64_t* inflated = nullptr);

 private:
  struct HandleCloser {
    void operator()(void* handle) const;
  };
  // Where minizip finds a member again, and what Read checks it against.
  struct Entry {
    uint64_t directory_offset = 0;
    uint64_t number = 0;
    uint16_t method = 0;
    uint32_t crc = 0;
  };

  ZipArchive();
  bool ListMembers();
  bool AddCurrentMember();
  ZipRead ReadCurrentMember(const Entry& entry, uint64_t claimed_size, uint64_t limit,
                            std::vector<uint8_t>& out, uint64_t& produced);

  // Declared before the handle, which reads through it until it is closed.
  std::unique_ptr<MemoryZipStream> stream_;
  std::unique_ptr<void, HandleCloser> handle_;
  std::vector<ZipMember> members_;
  std::vector<Entry> entries_;
  bool directory_complete_ = true;
};

// Whether the bytes start as a zip archive does: a member's local header
// ("PK\3\4"), or the end record of an empty archive ("PK\5\6").
bool LooksLikeZip(const uint8_t* data, size_t size);

}  // namespace pellucid
