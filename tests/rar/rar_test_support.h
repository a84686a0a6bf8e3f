// Helpers for the reader's tests: archives written to a temporary folder and
// the reader's C-style results turned into values.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "rar/rar_reader.h"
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
};

inline Extraction Extract(const std::string& path, const std::string& name) {
  unsigned char* data = reinterpret_cast<unsigned char*>(1);
  uint32_t size = 12345;
  Extraction extraction;
  extraction.result = rar_extract_member(path.c_str(), name.c_str(), &data, &size);
  extraction.data_null = data == nullptr;
  if (data != nullptr) extraction.data.assign(data, data + size);
  std::free(data);
  if (extraction.result == 0 && size != 0) extraction.data.assign(size, 0xEE);
  return extraction;
}

// An archive written into a fresh temporary folder.
class ArchiveFile {
 public:
  explicit ArchiveFile(const Bytes& bytes) : path_((folder_.path() / "test.rar").string()) {
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  const std::string& path() const { return path_; }
  Extraction Extract(const std::string& name) const { return rar_test::Extract(path_, name); }
  Listing List() const { return ListArchive(path_); }

 private:
  testing::ScopedTempDir folder_;
  std::string path_;
};

}  // namespace pellucid::rar_test
