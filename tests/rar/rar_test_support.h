// Helpers for the reader's tests: archives written to a temporary folder and
// the reader's C-style results turned into values.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rar/rar_reader.h"
#include "tests/rar_writer/rar_writer.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid::rar_test {

using Bytes = std::vector<uint8_t>;

inline Bytes ToBytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// The fields of one listed entry, copied out of the reader's list.
struct ListedMember {
  std::string name;
  rar_member_entry fields;
};

struct Listing {
  int count = 0;
  std::vector<ListedMember> members;
};

inline Listing ListArchive(const std::string& path) {
  rar_member_entry* head = nullptr;
  Listing listing;
  listing.count = rar_list_members(path.c_str(), &head);
  while (head != nullptr) {
    rar_member_entry* next = head->next;
    listing.members.push_back({head->name, *head});
    std::free(head->name);
    std::free(head);
    head = next;
  }
  return listing;
}

struct Extraction {
  int result = 0;
  bool data_null = true;
  Bytes data;
  friend bool operator==(const Extraction&, const Extraction&) = default;
};

// Turns the results of one rar_extract_member* call into an Extraction.
template <typename Call>
Extraction ExtractWith(Call call) {
  unsigned char* data = reinterpret_cast<unsigned char*>(1);
  uint32_t size = 12345;
  Extraction extraction;
  extraction.result = call(&data, &size);
  extraction.data_null = data == nullptr;
  if (data != nullptr) extraction.data.assign(data, data + size);
  std::free(data);
  if (extraction.result == 0 && size != 0) extraction.data.assign(size, 0xEE);
  return extraction;
}

inline Extraction Extract(const std::string& path, const std::string& name) {
  return ExtractWith([&](unsigned char** data, uint32_t* size) {
    return rar_extract_member(path.c_str(), name.c_str(), data, size);
  });
}

// rar_extract_member_in_memory over `archive` with the given options.
inline Extraction ExtractBytes(const Bytes& archive, const std::string& name,
                               const rar_read_options& options = {}) {
  return ExtractWith([&](unsigned char** data, uint32_t* size) {
    return rar_extract_member_in_memory(archive.data(), archive.size(), &options, name.c_str(),
                                        data, size);
  });
}

// One member as rar_extract_members handed it out.
struct Walked {
  std::string name;
  unsigned index = 0;
  int outcome = -1;
  bool data_null = true;
  Bytes data;
  friend bool operator==(const Walked&, const Walked&) = default;
};

using Chooser = std::function<int(const rar_member_entry&)>;

// Runs one rar_extract_members* call (given the callbacks and their context)
// and collects what it hands out, extracting every member unless `choose`
// picks. `count` receives the call's result when not null.
template <typename Call>
std::vector<Walked> WalkWith(Call call, Chooser choose, int* count = nullptr) {
  struct Context {
    Chooser choose;
    std::vector<Walked> walked;
  } context{std::move(choose), {}};
  const auto pick = [](const rar_member_entry* entry, unsigned, void* c) {
    auto& ctx = *static_cast<Context*>(c);
    return ctx.choose ? ctx.choose(*entry) : int{RAR_EXTRACT_MEMBER};
  };
  const auto take = [](const rar_walked_member* member, void* c) {
    Walked walked{member->entry->name, member->index, member->outcome, member->data == nullptr, {}};
    if (member->data != nullptr) walked.data.assign(member->data, member->data + member->size);
    static_cast<Context*>(c)->walked.push_back(std::move(walked));
    return 1;
  };
  const int result = call(+pick, +take, &context);
  if (count != nullptr) *count = result;
  return context.walked;
}

// Walks the archive with rar_extract_members.
inline std::vector<Walked> WalkAll(const std::string& path, Chooser choose = nullptr) {
  return WalkWith(
      [&](auto pick, auto take, void* context) {
        return rar_extract_members(path.c_str(), pick, take, context);
      },
      std::move(choose));
}

// Walks `size` bytes at `archive` with rar_extract_members_in_memory.
inline std::vector<Walked> WalkMemory(const unsigned char* archive, size_t size,
                                      const rar_read_options& options = {},
                                      Chooser choose = nullptr, int* count = nullptr) {
  return WalkWith(
      [&](auto pick, auto take, void* context) {
        return rar_extract_members_in_memory(archive, size, &options, pick, take, context);
      },
      std::move(choose), count);
}

inline std::vector<Walked> WalkBytes(const Bytes& archive, const rar_read_options& options = {},
                                     Chooser choose = nullptr) {
  return WalkMemory(archive.data(), archive.size(), options, std::move(choose));
}

// An archive written into a fresh temporary folder.
class ArchiveFile {
 public:
  explicit ArchiveFile(const Bytes& bytes)
      : bytes_(bytes), path_((folder_.path() / "test.rar").string()) {
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  const std::string& path() const { return path_; }
  const Bytes& bytes() const { return bytes_; }
  Extraction Extract(const std::string& name) const { return rar_test::Extract(path_, name); }
  // The same extraction from the bytes in memory, with the given options.
  Extraction Extract(const std::string& name, const rar_read_options& options) const {
    return ExtractBytes(bytes_, name, options);
  }
  Listing List() const { return ListArchive(path_); }

 private:
  Bytes bytes_;
  testing::ScopedTempDir folder_;
  std::string path_;
};

// An archive of one compressed member "m" holding the encoder's first
// member, with unp_size as produced unless given.
inline Bytes SingleMemberArchive(rar_writer::Rar20Encoder& encoder,
                                 std::optional<uint32_t> unp_size = std::nullopt) {
  rar_writer::ArchiveLayout layout;
  rar_writer::ArchiveBlock block;
  block.file.name = "m";
  block.file.method = 0x33;
  block.file.packed = encoder.Finish().front();
  block.file.unp_size = unp_size.value_or(encoder.unpacked_sizes().front());
  layout.blocks.push_back(block);
  return rar_writer::BuildArchive(layout);
}

// Extracts "m" from SingleMemberArchive.
inline Extraction DecodeSingle(rar_writer::Rar20Encoder& encoder,
                               std::optional<uint32_t> unp_size = std::nullopt) {
  return ArchiveFile(SingleMemberArchive(encoder, unp_size)).Extract("m");
}

// Pseudo-random bytes (a fixed linear congruential sequence).
inline Bytes RandomBytes(size_t size, uint32_t seed) {
  Bytes out(size);
  for (uint8_t& b : out) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  return out;
}

// Text-like bytes: words from a small vocabulary.
inline Bytes TextBytes(size_t size, uint32_t seed) {
  static const char* kWords[] = {"movie ", "frame ", "the ", "projector ", "sound ",
                                 "stage ", "of ",    "and ", "shockwave ", "play\r\n"};
  Bytes out;
  while (out.size() < size) {
    seed = seed * 1664525u + 1013904223u;
    for (const char* c = kWords[(seed >> 24) % 10]; *c != '\0' && out.size() < size; ++c)
      out.push_back(static_cast<uint8_t>(*c));
  }
  return out;
}

}  // namespace pellucid::rar_test
