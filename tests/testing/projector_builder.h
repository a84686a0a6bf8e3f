// Test helper: builds a projector image (a random-looking stub followed by
// movies and padding) and writes it to a file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace pellucid::testing {

// An archive member's data as projector packers store a movie: five bytes in
// front of it.
inline std::vector<uint8_t> MemberDataWith(const std::vector<uint8_t>& movie) {
  std::vector<uint8_t> data = {'x', 'x', 'x', 'x', 'x'};
  data.insert(data.end(), movie.begin(), movie.end());
  return data;
}

class ProjectorBuilder {
 public:
  // `stub_size` bytes that hold no signature letter in any case.
  explicit ProjectorBuilder(size_t stub_size = 4096, uint32_t seed = 1) {
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < stub_size; ++i) {
      state ^= state << 13, state ^= state >> 17, state ^= state << 5;
      uint8_t byte = static_cast<uint8_t>(state);
      if ((byte | 0x20) == 'f' || (byte | 0x20) == 'c') byte = 0;
      bytes_.push_back(byte);
    }
  }

  // Appends bytes and returns the offset they start at.
  size_t Append(const std::vector<uint8_t>& data) {
    const size_t offset = bytes_.size();
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return offset;
  }
  size_t Pad(size_t count, uint8_t value = 0) { return Append(std::vector<uint8_t>(count, value)); }

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t>& mutable_bytes() { return bytes_; }

  void WriteTo(const std::filesystem::path& path) const { WriteFile(path, bytes_); }

  static void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
  }

  static std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace pellucid::testing
