// Reading archives from bytes in memory: every read stays within the bytes
// given, and operations on several threads at once give what the same
// operations give one after the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

#include "rar/rar_log.h"
#include "tests/testing/environment.h"
#include "tests/rar/rar_test_support.h"

namespace pellucid::rar_test {
namespace {

using rar_writer::MemberInput;

std::vector<MemberInput> Members(uint32_t seed) {
  std::vector<MemberInput> members;
  for (uint32_t i = 0; i < 5; ++i) {
    const Bytes data =
        i % 2 ? TextBytes(40000 + 3000 * i, seed + i) : RandomBytes(30000 + 2000 * i, seed + i);
    std::string name = "m";  // built in steps: GCC 12 misreports a -Wrestrict overlap otherwise
    name += std::to_string(i);
    members.push_back({name, data, /*compressed=*/i != 2});
  }
  members[3].audio_channels = 2;
  return members;
}

// The archive's bytes at the very end of a heap block of exactly their size,
// so that a read past the end touches memory the sanitizers watch.
class TightCopy {
 public:
  TightCopy(const Bytes& bytes, size_t size) : block_(new unsigned char[size]), size_(size) {
    std::memcpy(block_.get(), bytes.data(), size);
  }
  const unsigned char* data() const { return block_.get(); }
  size_t size() const { return size_; }

 private:
  std::unique_ptr<unsigned char[]> block_;
  size_t size_;
};

// Where each member's block ends (header and packed data), read from the
// archive's block headers.
std::vector<size_t> MemberEnds(const Bytes& archive) {
  std::vector<size_t> ends;
  size_t at = 20;  // marker and main header without extra bytes
  while (at + 7 <= archive.size()) {
    const auto u16 = [&](size_t o) { return size_t{archive[o]} | size_t{archive[o + 1]} << 8; };
    size_t end = at + u16(at + 5);
    if (u16(at + 3) & 0x8000) end += u16(at + 7) | u16(at + 9) << 16;
    if (archive[at + 2] == 0x74) ends.push_back(end);
    at = end;
  }
  return ends;
}

// Every prefix of an archive, alone in its heap block: the members whose
// blocks lie whole within the prefix come out sound, the rest never brings
// more bytes than its header claims.
TEST(RarInMemoryTest, CutArchivesAreReadWithinTheirBytes) {
  std::vector<MemberInput> members = {{"a", TextBytes(700, 1)},
                                      {"b", RandomBytes(300, 2), /*compressed=*/false},
                                      {"c", TextBytes(900, 3)}};
  for (const bool solid : {false, true}) {
    const Bytes archive = rar_writer::BuildArchiveFromMembers(members, solid);
    const std::vector<size_t> ends = MemberEnds(archive);
    ASSERT_EQ(ends.size(), members.size());
    for (size_t cut = 0; cut <= archive.size(); ++cut) {
      SCOPED_TRACE(::testing::Message() << (solid ? "solid" : "normal") << ", cut " << cut);
      const TightCopy bytes(archive, cut);
      int count = 0;
      const auto walked = WalkMemory(bytes.data(), bytes.size(), {}, nullptr, &count);
      EXPECT_LE(count, static_cast<int>(members.size()));
      for (const Walked& member : walked) {
        const size_t k = member.index;
        ASSERT_LT(k, members.size());
        if (ends[k] <= cut) {
          EXPECT_EQ(member.outcome, RAR_MEMBER_SOUND) << k;
          EXPECT_EQ(member.data, members[k].data) << k;
        }
        EXPECT_LE(member.data.size(), members[k].data.size()) << k;
      }
      const size_t whole =
          std::count_if(ends.begin(), ends.end(), [&](size_t e) { return e <= cut; });
      EXPECT_GE(walked.size(), whole);
      rar_member_entry* head = nullptr;
      const int listed = rar_list_members_in_memory(bytes.data(), bytes.size(), &head);
      EXPECT_GE(listed, static_cast<int>(whole));
      while (head != nullptr) {
        rar_member_entry* next = head->next;
        std::free(head->name);
        std::free(head);
        head = next;
      }
    }
  }
}

void PutLe(Bytes& bytes, size_t offset, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Headers that claim more than the archive holds: the reader stays within
// the bytes, and the members in front of the lie are untouched by it.
TEST(RarInMemoryTest, LyingHeadersAreReadWithinTheirBytes) {
  const std::vector<MemberInput> members = {{"a", TextBytes(2000, 4)}, {"b", TextBytes(3000, 5)}};
  const Bytes archive = rar_writer::BuildArchiveFromMembers(members, /*solid=*/true);
  const size_t second = MemberEnds(archive)[0];  // the second member's header
  struct Lie {
    const char* name;
    std::function<void(Bytes&)> apply;
    size_t intact;  // members in front of the lie
  };
  const Lie lies[] = {
      {"main header size", [](Bytes& b) { PutLe(b, 12, 0xFFFF, 2); }, 0},
      {"head size", [&](Bytes& b) { PutLe(b, second + 5, 0xFFFF, 2); }, 1},
      {"pack size", [&](Bytes& b) { PutLe(b, second + 7, 0xFFFFFFF0, 4); }, 1},
      {"unp size", [&](Bytes& b) { PutLe(b, second + 11, 0x7FFFFFF0, 4); }, 1},
      {"name size", [&](Bytes& b) { PutLe(b, second + 26, 0xFFFF, 2); }, 1},
      {"cut inside the header", [&](Bytes& b) { b.resize(second + 20); }, 1},
  };
  for (const Lie& lie : lies) {
    SCOPED_TRACE(lie.name);
    Bytes lying = archive;
    lie.apply(lying);
    const TightCopy bytes(lying, lying.size());
    const auto walked = WalkMemory(bytes.data(), bytes.size());
    ASSERT_GE(walked.size(), lie.intact);
    for (size_t k = 0; k < lie.intact; ++k) EXPECT_EQ(walked[k].data, members[k].data);
    for (const Walked& member : walked) EXPECT_LE(member.data.size(), 0x7FFFFFF0u);
    for (const MemberInput& member : members) {
      unsigned char* data = nullptr;
      uint32_t size = 0;
      rar_extract_member_in_memory(bytes.data(), bytes.size(), nullptr, member.name.c_str(), &data,
                                   &size);
      std::free(data);
    }
  }
}

// Everything one thread reads from one archive in memory.
struct Reading {
  int count = 0;
  std::vector<Walked> walked;
  Extraction last;
  bool operator==(const Reading&) const = default;
};

Reading Read(const Bytes& archive, const std::string& last_name, bool direct) {
  rar_read_options options;
  options.direct_output = direct;
  Reading reading;
  reading.walked = WalkMemory(archive.data(), archive.size(), options, nullptr, &reading.count);
  reading.last = ExtractBytes(archive, last_name, options);
  return reading;
}

// Runs `a` and `b` on two threads that start together; waits for both.
// (A mutex and a condition variable rather than std::latch, whose atomic
// wait sometimes misses its wake-up under Wine.)
void RunTogether(const std::function<void()>& a, const std::function<void()>& b) {
  std::mutex mutex;
  std::condition_variable all_there;
  int arrived = 0;
  const auto arrive_and_wait = [&] {
    std::unique_lock lock(mutex);
    if (++arrived == 2) all_there.notify_all();
    all_there.wait(lock, [&] { return arrived == 2; });
  };
  std::thread first([&] {
    arrive_and_wait();
    a();
  });
  std::thread second([&] {
    arrive_and_wait();
    b();
  });
  first.join();
  second.join();
}

TEST(RarConcurrentReadTest, TwoThreadsReadAsOneAfterTheOther) {
  const auto solid_members = Members(10);
  const auto normal_members = Members(20);
  const Bytes solid = rar_writer::BuildArchiveFromMembers(solid_members, /*solid=*/true);
  const Bytes normal = rar_writer::BuildArchiveFromMembers(normal_members, /*solid=*/false);
  const std::string last = solid_members.back().name;
  struct Case {
    const char* name;
    const Bytes& a;
    const Bytes& b;
  };
  for (const Case& c : {Case{"solid and normal", solid, normal}, Case{"same solid", solid, solid},
                        Case{"same normal", normal, normal}}) {
    SCOPED_TRACE(c.name);
    // One after the other first; the two threads take different decoding paths.
    const Reading expected_a = Read(c.a, last, true);
    const Reading expected_b = Read(c.b, last, false);
    ASSERT_EQ(expected_a.walked.size(), solid_members.size());
    EXPECT_EQ(expected_a.last.result, 1);
    Reading got_a, got_b;
    RunTogether([&] { got_a = Read(c.a, last, true); }, [&] { got_b = Read(c.b, last, false); });
    EXPECT_TRUE(got_a == expected_a);
    EXPECT_TRUE(got_b == expected_b);
  }
  for (const auto& [archive, members] :
       {std::pair{&solid, &solid_members}, std::pair{&normal, &normal_members}}) {
    const Reading alone = Read(*archive, last, true);
    ASSERT_EQ(alone.walked.size(), members->size());
    for (size_t i = 0; i < members->size(); ++i)
      EXPECT_EQ(alone.walked[i].data, (*members)[i].data) << i;
  }
}

// The path functions keep a resume point for solid archives; two threads
// extracting member after member from the same file, in different orders,
// each get every member's bytes.
TEST(RarConcurrentReadTest, PathExtractionsOnTwoThreadsGetEveryMember) {
  const auto members = Members(30);
  ArchiveFile archive(rar_writer::BuildArchiveFromMembers(members, /*solid=*/true));
  std::vector<Extraction> forward(members.size()), backward(members.size());
  RunTogether(
      [&] {
        for (size_t i = 0; i < members.size(); ++i) forward[i] = archive.Extract(members[i].name);
      },
      [&] {
        for (size_t i = members.size(); i-- > 0;) backward[i] = archive.Extract(members[i].name);
      });
  for (size_t i = 0; i < members.size(); ++i) {
    EXPECT_EQ(forward[i].data, members[i].data) << i;
    EXPECT_EQ(backward[i].data, members[i].data) << i;
  }
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Messages from two threads at once come out whole, one entry each.
TEST(RarConcurrentReadTest, LogEntriesOfTwoThreadsStayWhole) {
  testing::ScopedTempDir folder;
  rar_log_restart();
  std::optional<testing::ScopedEnvironmentVariable> log_dir;
  log_dir.emplace("PELLUCID_RAR_LOG_DIR", folder.path().string());
  const auto members = Members(40);
  const Bytes archive = rar_writer::BuildArchiveFromMembers(members, /*solid=*/false);
  const auto extract_all = [&] {
    for (const MemberInput& member : members) ExtractBytes(archive, member.name);
  };
  RunTogether(extract_all, extract_all);
  log_dir.reset();
  rar_log_restart();

  const std::string log = ReadText(folder.path() / "debug_rar.txt");
  const std::regex entry(R"( +\d+ ms \(line \d+ in [a-z_]+\.cc\):\n              - [^\n]*\n)");
  const std::regex extracted(R"(- Extracted \d+ Bytes\.\n)");
  size_t entries = 0;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), entry); it != std::sregex_iterator();
       ++it)
    ++entries;
  size_t headers = 0;
  for (size_t at = log.find(" ms (line "); at != std::string::npos;
       at = log.find(" ms (line ", at + 1))
    ++headers;
  EXPECT_EQ(entries, headers);
  const auto count = std::distance(std::sregex_iterator(log.begin(), log.end(), extracted),
                                   std::sregex_iterator());
  EXPECT_EQ(count, static_cast<long>(2 * members.size()));
}

}  // namespace
}  // namespace pellucid::rar_test
