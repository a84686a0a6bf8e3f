// Fuzzes the whole reader: the input is written to a temporary archive file,
// listed, and every listed member extracted; then the same again with the
// main header's solid flag set, so every member in front of the one asked for
// goes through the decoder. The input buffer itself is also walked in memory
// (a read past its end faults under the sanitizers), which must hand out
// exactly what the walk over the file does.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "rar/rar_reader.h"

namespace {

constexpr size_t kMainFlagsOffset = 10;  // marker (7) + CRC (2) + type (1)
// Member names compare without case and with '/' and '\\' as '_'.
std::string Folded(const char* name) {
  std::string folded;
  for (; *name != '\0'; ++name) {
    char c = *name;
    folded += (c == '/' || c == '\\')  ? '_'
              : (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32)
                                       : c;
  }
  return folded;
}

std::string WriteTempArchive(const std::vector<uint8_t>& bytes) {
  char path[] = "/tmp/rar_fuzz_XXXXXX";
  int fd = ::mkstemp(path);
  if (fd < 0) std::abort();
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) std::abort();
    written += static_cast<size_t>(n);
  }
  ::close(fd);
  return path;
}

void ListAndExtractAll(const std::vector<uint8_t>& bytes) {
  std::string path = WriteTempArchive(bytes);
  rar_member_entry* head = nullptr;
  int count = rar_list_members(path.c_str(), &head);
  int linked = 0;
  // A name asked for finds the first member of that name.
  std::map<std::string, uint32_t> first_size;
  for (rar_member_entry* e = head; e != nullptr; e = e->next)
    first_size.emplace(Folded(e->name), e->unp_size);
  for (; head != nullptr; ++linked) {
    rar_member_entry* next = head->next;
    // The output grows with the bytes produced, so a member's claimed size
    // costs nothing by itself; members above the reader's limit fail.
    uint32_t unp_size = first_size[Folded(head->name)];
    unsigned char* data = nullptr;
    uint32_t size = 0;
    int result = rar_extract_member(path.c_str(), head->name, &data, &size);
    if (result == 1 && (data == nullptr || size > unp_size)) std::abort();
    if (result == 0 && (data != nullptr || size != 0)) std::abort();
    std::free(data);
    std::free(head->name);
    std::free(head);
    head = next;
  }
  if (linked != count) std::abort();
  ::unlink(path.c_str());
}

// What a walk hands out, member by member.
struct WalkRecord {
  int count = 0;
  std::vector<std::string> members;  // index, outcome and bytes of each
};

int ChooseAll(const rar_member_entry*, unsigned, void*) {
  return RAR_EXTRACT_MEMBER;
}

int Record(const rar_walked_member* member, void* context) {
  const bool has_bytes =
      member->outcome == RAR_MEMBER_SOUND || member->outcome == RAR_MEMBER_DAMAGED;
  if (has_bytes != (member->data != nullptr) || member->size > member->entry->unp_size)
    std::abort();
  std::string record = std::to_string(member->index) + ":" + std::to_string(member->outcome) + ":";
  if (member->data != nullptr)
    record.append(reinterpret_cast<const char*>(member->data), member->size);
  static_cast<WalkRecord*>(context)->members.push_back(std::move(record));
  return 1;
}

void CompareWalks(const uint8_t* data, size_t size) {
  WalkRecord in_memory, from_file;
  in_memory.count =
      rar_extract_members_in_memory(data, size, nullptr, ChooseAll, Record, &in_memory);
  std::string path = WriteTempArchive(std::vector<uint8_t>(data, data + size));
  from_file.count = rar_extract_members(path.c_str(), ChooseAll, Record, &from_file);
  ::unlink(path.c_str());
  if (in_memory.count != from_file.count || in_memory.members != from_file.members) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CompareWalks(data, size);
  std::vector<uint8_t> bytes(data, data + size);
  ListAndExtractAll(bytes);
  if (bytes.size() > kMainFlagsOffset && (bytes[kMainFlagsOffset] & 0x08) == 0) {
    bytes[kMainFlagsOffset] |= 0x08;
    ListAndExtractAll(bytes);
  }
  return 0;
}
