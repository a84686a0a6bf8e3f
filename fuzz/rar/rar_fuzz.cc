// Fuzzes the whole reader: the input is written to a temporary archive file,
// listed, and every listed member extracted; then the same again with the
// main header's solid flag set, so every member in front of the one asked for
// goes through the decoder.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  ListAndExtractAll(bytes);
  if (bytes.size() > kMainFlagsOffset && (bytes[kMainFlagsOffset] & 0x08) == 0) {
    bytes[kMainFlagsOffset] |= 0x08;
    ListAndExtractAll(bytes);
  }
  return 0;
}
