#include "cli/sha256.h"

#include <vector>

#include "platform/input_file.h"
#include "platform/sha256.h"

namespace pellucid::cli {
namespace {

std::string Hex(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

}  // namespace

std::string FileSha256(const std::filesystem::path& path) {
  SystemError error;
  InputFile file = InputFile::Open(path, error);
  if (!file.is_open()) ThrowFileError(error);
  Sha256 hash;
  std::vector<uint8_t> buffer(64 * 1024);
  while (true) {
    const size_t got = file.Read(buffer, error);
    if (error) ThrowFileError(error);
    hash.Update({buffer.data(), got});
    if (got < buffer.size()) break;
  }
  return Hex(hash.Finish());
}

}  // namespace pellucid::cli
