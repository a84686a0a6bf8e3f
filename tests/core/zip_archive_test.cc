// Zip archives read from memory: members come back exactly, names as stored,
// and archives whose headers lie (sizes, CRC-32, counts, offsets), that are
// cut short or that are no zip at all are refused without harm. Archives are
// copied into buffers of exactly their size, so that AddressSanitizer sees
// any read past them.
#include "core/zip_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>

#include "core/zip_memory_io.h"
#include "tests/testing/zip_builder.h"

namespace pellucid {
namespace {

using testing::BuildZip;
using testing::BuiltZip;
using testing::Crc32Of;
using testing::kZipDeflate;
using testing::kZipDescriptorFlag;
using testing::kZipEncryptedFlag;
using testing::kZipLocalHeaderSize;
using testing::kZipStored;
using testing::RawDeflate;
using testing::SetLE;
using testing::ZipEntry;
using testing::ZipOptions;

constexpr uint64_t kNoLimit = UINT64_MAX;

// Bytes on the heap in a block of exactly their size.
class ExactBytes {
 public:
  // An empty input still gets a block of one byte, so data() is a real pointer while size() is 0.
  // size_ is declared before data_ and is therefore set first. Tests that read members keep this
  // object in a local variable for as long as they use the archive opened on it.
  explicit ExactBytes(const std::vector<uint8_t>& bytes)
      : size_(bytes.size()), data_(new uint8_t[bytes.empty() ? 1 : bytes.size()]) {
    std::copy(bytes.begin(), bytes.end(), data_.get());
  }
  const uint8_t* data() const { return data_.get(); }
  size_t size() const { return size_; }
  std::optional<ZipArchive> Open() const { return ZipArchive::Open(data(), size()); }

 private:
  size_t size_;
  std::unique_ptr<uint8_t[]> data_;
};

// Taking a std::string keeps zero bytes inside the text, provided the caller built the string with
// an explicit length.
std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// The standard fixes the output of mt19937, so a seed gives the same bytes on every platform and a
// failure can be repeated. Such bytes hardly compress, which keeps deflated members about as large
// as their data.
std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  return bytes;
}

struct ReadBack {
  ZipRead result;
  std::vector<uint8_t> data;
  uint64_t inflated = 0;
};

// The seven filler bytes make leftovers visible. A Read that returned early without touching its
// output would hand them back, and the checks for empty data or for a true start of the member
// would fail.
ReadBack ReadMember(ZipArchive& archive, size_t index, uint64_t limit = kNoLimit) {
  ReadBack read;
  read.data.assign(7, 0xEE);  // replaced whatever the result
  read.result = archive.Read(index, limit, read.data, &read.inflated);
  return read;
}

TEST(ZipArchiveTest, StoredAndDeflatedMembersReadBackExactly) {
  struct Case {
    const char* name;
    ZipEntry entry;
    ZipOptions options;
  };
  const std::vector<uint8_t> movie = RandomBytes(300 * 1024, 1);
  const std::vector<uint8_t> zeros(3 << 20, 0);  // 3 MiB from a few KiB of deflate
  const Case cases[] = {
      {"stored", {"a.swf", movie, kZipStored}, {}},
      {"deflated, several read chunks", {"a.swf", movie, kZipDeflate}, {}},
      {"deflated, far larger than stored", {"zeros", zeros, kZipDeflate}, {}},
      {"empty stored", {"empty", {}, kZipStored}, {}},
      {"empty deflated", {"empty", {}, kZipDeflate}, {}},
      {"sizes in a data descriptor", {"a.swf", movie, kZipDeflate, kZipDescriptorFlag}, {}},
      {"after other bytes, with a comment",
       {"a.swf", movie, kZipDeflate},
       {.prefix = RandomBytes(5000, 2), .comment = "made by hand"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A small member goes in front, so the one under test has index 1 and its local header does
    // not stand at the archive's start. A reader that ignored the header offset would return
    // "before".
    const ExactBytes zip(BuildZip({{"first", Bytes("before")}, c.entry}, c.options).bytes);
    std::optional<ZipArchive> archive = zip.Open();
    ASSERT_TRUE(archive);
    EXPECT_TRUE(archive->directory_complete());
    ASSERT_EQ(archive->members().size(), 2u);
    const ZipMember& member = archive->members()[1];
    EXPECT_EQ(member.name, c.entry.name);
    EXPECT_EQ(member.uncompressed_size, c.entry.data.size());
    EXPECT_FALSE(member.encrypted);
    EXPECT_FALSE(member.is_folder);

    const ReadBack read = ReadMember(*archive, 1);
    EXPECT_EQ(read.result, ZipRead::kOk);
    EXPECT_TRUE(read.data == c.entry.data);
    // The count covers stored members too, although nothing is inflated for them: it is the number
    // of bytes the member yielded.
    EXPECT_EQ(read.inflated, c.entry.data.size());
  }
}

TEST(ZipArchiveTest, MembersAreReadInAnyOrderAndAfterTheArchiveMoves) {
  const ExactBytes bundle(BuildZip({{"Name.app/", {}, kZipStored},
                                    {"Name.app/Contents/Info.plist", Bytes("<plist/>")},
                                    {"Name.app/Contents/Resources/movie.swf", RandomBytes(999, 3)}})
                              .bytes);
  const ExactBytes other(BuildZip({{"other", Bytes("other")}}).bytes);
  std::optional<ZipArchive> first = other.Open();
  std::optional<ZipArchive> second = bundle.Open();
  ASSERT_TRUE(first && second);
  ZipArchive archive = std::move(*first);
  // Destroys the moved-from archive while its successor lives on. If the move left both holding
  // the same handle, this would close it under the one still in use.
  first.reset();
  archive = std::move(*second);  // the first archive's handle is closed here
  second.reset();
  ASSERT_EQ(archive.members().size(), 3u);
  // The order goes backwards and reads member 2 twice, so a read may not depend on where the last
  // one stopped. Member 0 is the folder, which reads as sound and empty.
  for (size_t index : {2, 1, 2, 0}) {
    SCOPED_TRACE(index);
    const ReadBack read = ReadMember(archive, index);
    EXPECT_EQ(read.result, ZipRead::kOk);
    EXPECT_EQ(read.data.size(), archive.members()[index].uncompressed_size);
  }
}

TEST(ZipArchiveTest, NamesAreKeptAsStored) {
  // The first name needs its length of 10 spelled out, since the std::string constructor for C
  // strings would stop at the zero. Paths that would be dangerous to unpack are kept here all the
  // same: the archive reports names and leaves judging them to its callers.
  const std::string names[] = {
      std::string("nul\0inside", 10),  // a C string would end at the zero
      "\xff\xfe not UTF-8 \x80",
      "../../escape.swf",              // a path out of the folder
      "C:\\windows\\path.swf",         // a Windows path
      "\xe6\xb8\xb8\xe6\x88\x8f.swf",  // UTF-8
      "",
  };
  std::vector<ZipEntry> entries;
  for (const std::string& name : names) entries.push_back({name, Bytes("x")});
  const ExactBytes zip(BuildZip(entries).bytes);
  const std::optional<ZipArchive> archive = zip.Open();
  ASSERT_TRUE(archive);
  ASSERT_EQ(archive->members().size(), std::size(names));
  for (size_t i = 0; i < std::size(names); ++i) {
    EXPECT_EQ(archive->members()[i].name, names[i]);
    EXPECT_FALSE(archive->members()[i].is_folder);
  }
}

TEST(ZipArchiveTest, FolderIsANameEndingInSlash) {
  // All three members are empty, so emptiness cannot be what makes a folder. A final backslash
  // does not count either; only the forward slash does.
  const ExactBytes zip(BuildZip({{"Name.app/", {}, kZipStored},
                                 {"Name.app\\Contents\\", {}, kZipStored},
                                 {"Name.app/Contents", {}, kZipStored}})
                           .bytes);
  const std::optional<ZipArchive> archive = zip.Open();
  ASSERT_TRUE(archive);
  ASSERT_EQ(archive->members().size(), 3u);
  EXPECT_TRUE(archive->members()[0].is_folder);
  EXPECT_FALSE(archive->members()[1].is_folder);
  EXPECT_FALSE(archive->members()[2].is_folder);
}

// The limit holds whatever the member claims: a member that claims little
// and inflates to much is stopped at the limit, not at its claim.
TEST(ZipArchiveTest, DataBeyondTheLimitAreNeverHeld) {
  struct Case {
    const char* name;
    ZipEntry entry;
    uint64_t limit;
    ZipRead expected;
  };
  const std::vector<uint8_t> zeros(1 << 20, 0);
  const std::vector<uint8_t> noise = RandomBytes(5000, 4);
  // Two outcomes are told apart. Going past the limit is kOverLimit even if the claim was false as
  // well, while 5000 bytes against a claim of 10 under a limit of 1 MiB is kDamaged, since the
  // limit was never reached.
  const Case cases[] = {
      {"claims 10 bytes, inflates to 1 MiB",
       {.name = "bomb", .data = zeros, .claimed_size = 10},
       1000,
       ZipRead::kOverLimit},
      {"claims 10 bytes, stores 5000",
       {.name = "bomb", .data = noise, .method = kZipStored, .claimed_size = 10},
       1000,
       ZipRead::kOverLimit},
      {"claims what it holds, above the limit",
       {"big", noise, kZipDeflate},
       4999,
       ZipRead::kOverLimit},
      {"stored, above the limit", {"big", noise, kZipStored}, 4999, ZipRead::kOverLimit},
      {"exactly the limit", {"fits", noise, kZipDeflate}, 5000, ZipRead::kOk},
      {"a limit of 0", {"one", Bytes("x"), kZipDeflate}, 0, ZipRead::kOverLimit},
      {"inflates past its claim, within the limit",
       {.name = "liar", .data = noise, .claimed_size = 10},
       1 << 20,
       ZipRead::kDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ExactBytes zip(BuildZip({c.entry}).bytes);
    std::optional<ZipArchive> archive = zip.Open();
    ASSERT_TRUE(archive);
    const ReadBack read = ReadMember(*archive, 0, c.limit);
    EXPECT_EQ(read.result, c.expected);
    EXPECT_LE(read.data.size(), c.limit);
    // What was kept is the start of the data.
    EXPECT_TRUE(std::equal(read.data.begin(), read.data.end(), c.entry.data.begin()));
    if (c.expected == ZipRead::kOverLimit) {
      // Data are known to be too long only once a byte beyond the limit is counted. With a limit
      // of 4999 on 5000 bytes the count must reach 5000, although no more than 4999 bytes may be
      // kept.
      EXPECT_GT(read.inflated, c.limit);
    }
  }
}

TEST(ZipArchiveTest, DamagedMembersAreReportedNotPresentedAsSound) {
  struct Case {
    const char* name;
    ZipEntry entry;
    bool data_kept;  // the data's bytes come back, though not vouched for
  };
  const std::vector<uint8_t> data = RandomBytes(3000, 5);
  // Flipping one bit guarantees a value that differs from the true CRC-32.
  const uint32_t wrong_crc = Crc32Of(data) ^ 1;
  std::vector<uint8_t> deflated = RawDeflate(data);
  std::vector<uint8_t> cut_stream(deflated.begin(), deflated.begin() + deflated.size() / 2);
  // A sync flush writes out all pending data but does not mark a last block. The stream therefore
  // yields all 3000 bytes and still never reports its end, which a reader that only compares size
  // and CRC-32 would miss.
  std::vector<uint8_t> no_final_block = RawDeflate(data, Z_SYNC_FLUSH);
  std::vector<uint8_t> bad_block = deflated;
  // Deflate reads bits from the low end: the first 1 marks the final block and the next two, 11,
  // give the type.
  bad_block[0] = 0x07;  // final block of the reserved type 3
  const Case cases[] = {
      {"stored, CRC-32 mismatch",
       {.name = "m", .data = data, .method = kZipStored, .claimed_crc = wrong_crc},
       true},
      {"deflated, CRC-32 mismatch", {.name = "m", .data = data, .claimed_crc = wrong_crc}, true},
      {"CRC-32 mismatch in a data descriptor",
       {.name = "m", .data = data, .flags = kZipDescriptorFlag, .claimed_crc = wrong_crc},
       true},
      {"inflates to less than claimed", {.name = "m", .data = data, .claimed_size = 3001}, true},
      {"stored size unlike the claimed one",
       {.name = "m", .data = data, .method = kZipStored, .claimed_size = 2999},
       true},
      {"deflate stream stops before its end",
       {.name = "m", .data = data, .stored = cut_stream},
       false},
      // Every byte of the data, their size and CRC-32, but no end.
      {"deflate stream without its final block",
       {.name = "m", .data = data, .stored = no_final_block},
       true},
      {"faulty deflate data", {.name = "m", .data = data, .stored = bad_block}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ExactBytes zip(BuildZip({c.entry}).bytes);
    std::optional<ZipArchive> archive = zip.Open();
    ASSERT_TRUE(archive);
    const ReadBack read = ReadMember(*archive, 0);
    EXPECT_EQ(read.result, ZipRead::kDamaged);
    // Where data_kept is false, it is left open how much comes back. The check after this one
    // still holds for whatever does: it must be the true start of the data, so nothing made up is
    // passed on.
    if (c.data_kept) {
      EXPECT_TRUE(read.data == data);
    }
    EXPECT_TRUE(std::equal(read.data.begin(), read.data.end(), data.begin()));
  }
}

// The directory is sound; the member's local header or its place is not.
TEST(ZipArchiveTest, LocalHeaderUnlikeTheDirectoryIsDamage) {
  struct Case {
    const char* name;
    size_t field;  // offset in the local header
    uint64_t value;
    int size;
  };
  // Each value contradicts the central directory. The signature is one above the real 0x04034b50,
  // the member is deflated and not stored, and its name has one byte, not nine.
  const Case cases[] = {
      {"signature", 0, 0x04034b51, 4},
      {"method", 8, kZipStored, 2},
      {"CRC-32", 14, 0, 4},
      {"name length", 26, 9, 2},
  };
  const std::vector<uint8_t> data = RandomBytes(100, 6);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuiltZip built = BuildZip({{"m", data}});
    // Only the local header changes. Open still succeeds because it lists members from the
    // directory, so the contradiction has to come out when the member is read.
    SetLE(built.bytes, built.local_headers[0] + c.field, c.value, c.size);
    const ExactBytes zip(built.bytes);
    std::optional<ZipArchive> archive = zip.Open();
    ASSERT_TRUE(archive);
    EXPECT_EQ(ReadMember(*archive, 0).result, ZipRead::kDamaged);
  }
}

TEST(ZipArchiveTest, MemberReachingPastTheArchiveIsDamage) {
  struct Case {
    const char* name;
    size_t field;  // offset in the central header
    uint32_t value;
  };
  // Sizes in a data descriptor: the local header does not repeat them, so
  // only reading the data can find them wrong.
  const ZipEntry entry{"m", RandomBytes(100, 7), kZipStored, kZipDescriptorFlag};
  const BuiltZip sound = BuildZip({entry});
  // A check against the archive's end alone would miss the second case. The local header with its
  // one-byte name takes 31 bytes, so the data, and a descriptor of up to 16 bytes, end by 147, but
  // a size of 130 reaches to 161. That is inside the directory and still inside the file. In the
  // last case the bytes found are a central header, whose signature is not that of a local one.
  const Case cases[] = {
      {"compressed size past the end", 20, 0x7fffffff},
      {"compressed size into the directory", 20, 130},
      {"local header past the end", 42, 0x7fffffff},
      {"local header offset at the directory", 42, static_cast<uint32_t>(sound.central_headers[0])},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts again from the sound archive, so that each case has a single fault.
    BuiltZip built = sound;
    SetLE(built.bytes, built.central_headers[0] + c.field, c.value, 4);
    const ExactBytes zip(built.bytes);
    std::optional<ZipArchive> archive = zip.Open();
    ASSERT_TRUE(archive);
    EXPECT_EQ(ReadMember(*archive, 0).result, ZipRead::kDamaged);
  }
}

// Every length short of the whole: the end record is gone or cut short, or
// the members reach past the bytes. A cut inside the end record matters:
// minizip takes the fields it cannot read there as read.
TEST(ZipArchiveTest, ArchiveCutShortNeverReadsPastItsBytes) {
  const std::vector<uint8_t> whole =
      BuildZip({{"a.swf", RandomBytes(700, 8), kZipStored}, {"b.swf", RandomBytes(700, 9)}},
               {.comment = "comment"})
          .bytes;
  for (size_t size = 0; size < whole.size(); ++size) {
    SCOPED_TRACE(size);
    const ExactBytes zip(std::vector<uint8_t>(whole.begin(), whole.begin() + size));
    std::optional<ZipArchive> archive = zip.Open();
    // Refusing the whole archive is a valid outcome at any cut. If it does open, each listed
    // member is read as well, since reading is where the sizes and offsets are followed to their
    // ends.
    if (!archive) continue;
    for (size_t i = 0; i < archive->members().size(); ++i) {
      const ReadBack read = ReadMember(*archive, i);
      // Only a cut inside the archive's comment leaves the members whole.
      if (size < whole.size() - 7) {
        // The comment is 7 bytes long and comes last, so any cut below size - 7 reaches the end
        // record or something before it. For cuts within the comment either outcome is accepted.
        EXPECT_NE(read.result, ZipRead::kOk);
      }
    }
  }
}

TEST(ZipArchiveTest, BytesThatAreNoZipArchiveAreRefused) {
  const BuiltZip real = BuildZip({{"a", Bytes("data")}});
  std::vector<uint8_t> no_end_record(real.bytes.begin(), real.bytes.begin() + real.end_record);
  std::vector<uint8_t> other_disk = real.bytes;
  // Offsets in the end record: 4 is the number of this disk, 8 and 10 are the entry counts for
  // this disk and for the whole archive, 16 is where the directory starts. Changing only the count
  // at 10 to 2 leaves the 1 at 8 in place, and the two disagree.
  SetLE(other_disk, real.end_record + 4, 1, 2);
  std::vector<uint8_t> counts_differ = real.bytes;
  SetLE(counts_differ, real.end_record + 10, 2, 2);
  std::vector<uint8_t> directory_past_record = real.bytes;
  // The directory would start where the end record does, although it has to end before that
  // record.
  SetLE(directory_past_record, real.end_record + 16, real.end_record, 4);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"nothing", {}},
      {"text", Bytes("PK is not enough")},
      {"random bytes", RandomBytes(4096, 10)},
      {"a movie header", Bytes(std::string("FWS\x0a\x10\0\0\0", 8))},
      {"members without their end record", no_end_record},
      {"the end record of another disk", other_disk},
      {"the end record's counts disagree", counts_differ},
      {"the directory claimed behind its end record", directory_past_record},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The buffer is gone after this statement. That does no harm, because no archive is expected
    // to come out of it.
    EXPECT_FALSE(ExactBytes(c.bytes).Open());
  }
}

TEST(ZipArchiveTest, EncryptedMembersAndOtherMethodsAreUnsupported) {
  struct Case {
    const char* name;
    ZipEntry entry;
  };
  const std::vector<uint8_t> data = RandomBytes(200, 11);
  const Case cases[] = {
      {"encrypted, stored", {"secret", data, kZipStored, kZipEncryptedFlag}},
      {"encrypted, deflated", {"secret", data, kZipDeflate, kZipEncryptedFlag}},
      {"bzip2", {"other", data, 12}},
      {"LZMA", {"other", data, 14}},
      {"AES (method 99)", {"other", data, 99, kZipEncryptedFlag}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ExactBytes zip(BuildZip({c.entry}).bytes);
    std::optional<ZipArchive> archive = zip.Open();
    ASSERT_TRUE(archive);
    // The flag is reported from the listing alone, so a caller can tell encrypted members apart
    // before trying to read one.
    EXPECT_EQ(archive->members()[0].encrypted, (c.entry.flags & kZipEncryptedFlag) != 0);
    const ReadBack read = ReadMember(*archive, 0);
    EXPECT_EQ(read.result, ZipRead::kUnsupported);
    // Support is settled before any data are touched: the filler is cleared and nothing is
    // counted, so such a member uses up none of a caller's allowance.
    EXPECT_TRUE(read.data.empty());
    EXPECT_EQ(read.inflated, 0u);
  }
}

// A listing never goes beyond the entries that are really there, whatever
// the end record claims.
TEST(ZipArchiveTest, ListingFollowsTheRealEntries) {
  struct Case {
    const char* name;
    uint16_t claimed;
    size_t listed;
    bool complete;
  };
  // Completeness is measured against the claim, not against what follows it: a claim of 2 is
  // complete with the third entry left out. 65534 is taken at its word, so three entries fall
  // short of it, while 65535 is no exact count and three entries satisfy it.
  const Case cases[] = {
      {"as many as there are", 3, 3, true},
      {"fewer: the claim is kept to", 2, 2, true},
      {"none: no member listed", 0, 0, true},
      {"far more: the listing ends with the entries", 0xfffe, 3, false},
      {"65535, the count of old writers for 'more'", 0xffff, 3, true},
  };
  std::vector<ZipEntry> entries;
  for (const char* name : {"a", "b", "c"}) entries.push_back({name, Bytes(name)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ExactBytes zip(BuildZip(entries, {.claimed_count = c.claimed}).bytes);
    std::optional<ZipArchive> archive = zip.Open();
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->members().size(), c.listed);
    EXPECT_EQ(archive->directory_complete(), c.complete);
    for (size_t i = 0; i < archive->members().size(); ++i)
      EXPECT_EQ(ReadMember(*archive, i).result, ZipRead::kOk);
  }
}

TEST(ZipArchiveTest, DirectoryWithABadEntryKeepsThoseBeforeIt) {
  BuiltZip built = BuildZip({{"a", Bytes("a")}, {"b", Bytes("b")}, {"c", Bytes("c")}});
  // The real signature is 0x02014b50. Entries vary in length and each one's place follows from the
  // one before, so the listing stops at the bad header and the sound entry "c" is not looked for.
  SetLE(built.bytes, built.central_headers[1], 0x02014b51, 4);
  const ExactBytes zip(built.bytes);
  const std::optional<ZipArchive> archive = zip.Open();
  ASSERT_TRUE(archive);
  ASSERT_EQ(archive->members().size(), 1u);
  EXPECT_EQ(archive->members()[0].name, "a");
  EXPECT_FALSE(archive->directory_complete());

  // With the first entry bad, none of the directory can be read.
  SetLE(built.bytes, built.central_headers[0], 0x02014b51, 4);
  // The result is no archive at all, not one with an empty listing. An empty listing is kept for
  // archives whose end record claims no entries.
  EXPECT_FALSE(ExactBytes(built.bytes).Open());
}

TEST(ZipArchiveTest, EmptyArchiveOpensWithNoMembers) {
  const struct {
    const char* name;
    ZipOptions options;
  } cases[] = {
      {"alone", {}},
      {"with a comment", {.comment = "nothing here"}},
      {"after other bytes", {.prefix = RandomBytes(100, 12)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ExactBytes zip(BuildZip({}, c.options).bytes);
    const std::optional<ZipArchive> archive = zip.Open();
    ASSERT_TRUE(archive);
    EXPECT_TRUE(archive->members().empty());
    EXPECT_TRUE(archive->directory_complete());
  }
}

TEST(ZipArchiveTest, LooksLikeZipByItsFirstBytes) {
  // An archive starts with a local header, or with the end record if it has no members. All four
  // bytes must match. The three-byte case also checks that the size is looked at first, as a
  // fourth byte would lie outside the block.
  const struct {
    std::string bytes;
    bool zip;
  } cases[] = {
      {std::string("PK\3\4", 4), true},
      {std::string("PK\5\6", 4), true},
      {std::string("PK\3", 3), false},
      {std::string("PK\1\2", 4), false},  // a central header first: not how archives start
      {std::string("PK\7\x08", 4), false},
      {"MZ\x90", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const ExactBytes bytes(Bytes(c.bytes));
    EXPECT_EQ(LooksLikeZip(bytes.data(), bytes.size()), c.zip);
  }
}

// The file functions minizip reads through hold it to the bytes.
TEST(ZipMemoryIoTest, SeeksAndReadsStayInsideTheBytes) {
  const std::vector<uint8_t> bytes = Bytes("0123456789");
  MemoryZipStream memory{bytes.data(), bytes.size()};
  zlib_filefunc64_def io = MemoryFileFunctions(memory);
  void* stream = io.zopen64_file(io.opaque, nullptr, ZLIB_FILEFUNC_MODE_READ);
  // The stream handed back is the caller's own object, so `memory` must stay alive as long as `io`
  // is used. The null file name shows that no file is looked up.
  ASSERT_EQ(stream, &memory);
  auto seek = [&](uint64_t offset, int origin) {
    return io.zseek64_file(io.opaque, stream, offset, origin);
  };
  auto read = [&](uLong size) {
    std::string out(size, '?');
    // The result is cut to the count the read function returned, so a short read shows as a
    // shorter string.
    out.resize(io.zread_file(io.opaque, stream, out.data(), size));
    return out;
  };
  auto failed = [&] { return io.zerror_file(io.opaque, stream) != 0; };
  EXPECT_EQ(seek(8, ZLIB_FILEFUNC_SEEK_SET), 0);
  EXPECT_EQ(read(2), "89");
  EXPECT_FALSE(failed());
  // The position is 10, the end of the bytes. Standing there is allowed; reading from there gives
  // nothing and sets the error.
  EXPECT_EQ(read(4), "");
  EXPECT_TRUE(failed());  // minizip takes a short read without an error as data
  EXPECT_EQ(seek(11, ZLIB_FILEFUNC_SEEK_SET), -1);
  EXPECT_EQ(seek(UINT64_MAX, ZLIB_FILEFUNC_SEEK_SET), -1);
  EXPECT_EQ(seek(1, ZLIB_FILEFUNC_SEEK_END), -1);
  EXPECT_EQ(io.ztell64_file(io.opaque, stream), 10u);  // a refused seek moves nothing

  EXPECT_EQ(seek(0, ZLIB_FILEFUNC_SEEK_END), 0);
  // Offsets are unsigned, so going back relies on wrapping: 2^64 - 3 added to position 10 gives 7.
  // The same sum with 11 wraps to 2^64 - 1, which is no position within the bytes and is refused
  // below.
  EXPECT_EQ(seek(uint64_t(0) - 3, ZLIB_FILEFUNC_SEEK_CUR), 0);  // three back
  EXPECT_EQ(read(100), "789");
  EXPECT_TRUE(failed());
  EXPECT_EQ(seek(uint64_t(0) - 11, ZLIB_FILEFUNC_SEEK_CUR), -1);  // before the start
  EXPECT_EQ(seek(4, ZLIB_FILEFUNC_SEEK_SET), 0);
  EXPECT_EQ(read(3), "456");
  // The error from the short read does not stick. After a seek that succeeds and a full read it is
  // clear again, so one failed member does not spoil the next.
  EXPECT_FALSE(failed());
  EXPECT_EQ(io.zwrite_file(io.opaque, stream, "x", 1), 0u);
  EXPECT_EQ(
      io.zopen64_file(io.opaque, nullptr, ZLIB_FILEFUNC_MODE_WRITE | ZLIB_FILEFUNC_MODE_CREATE),
      nullptr);
}

}  // namespace
}  // namespace pellucid
