// Test helper: a small ELF program of either width, as the player program of
// a Linux projector would be, and the header a Linux projector appends to it.
// The field offsets are written out here from the ELF format itself, apart
// from the reader's, so that a slip in one is not repeated in the other.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pellucid::testing {

// Where the fields a test changes lie in one width of ELF.
struct ElfFields {
  unsigned word;  // bytes of an offset or size: 4 or 8
  size_t header_size;
  size_t e_phoff, e_shoff, e_phentsize, e_phnum, e_shentsize, e_shnum;
  size_t phdr_size, p_offset, p_filesz;
  size_t shdr_size, sh_type, sh_offset, sh_size, sh_info;
};

inline ElfFields ElfFieldsFor(unsigned bits) {
  if (bits == 32) return {4, 52, 28, 32, 42, 44, 46, 48, 32, 4, 16, 40, 4, 16, 20, 28};
  return {8, 64, 32, 40, 54, 56, 58, 60, 56, 8, 32, 64, 4, 24, 32, 44};
}

// A little-endian ELF executable: the ELF header, one program header (a
// loaded segment over the headers and the code), `code_size` bytes of code
// that hold no signature letter, then the section header table, last: a
// null section, the code (SHT_PROGBITS) and a SHT_NOBITS section that
// claims far more than the file holds, as .bss does.
class ElfBuilder {
 public:
  static constexpr uint32_t kProgbits = 1, kNobits = 8;

  explicit ElfBuilder(unsigned bits, size_t code_size = 200)
      : bits_(bits), fields_(ElfFieldsFor(bits)) {
    const ElfFields& f = fields_;
    code_at_ = f.header_size + f.phdr_size;
    const size_t code_end = code_at_ + code_size;
    table_at_ = (code_end + 7) / 8 * 8;
    bytes_.assign(table_at_ + 3 * f.shdr_size, 0);
    const uint8_t ident[] = {0x7F, 'E', 'L', 'F', uint8_t(bits == 32 ? 1 : 2), 1, 1};
    std::copy(ident, ident + sizeof ident, bytes_.begin());
    Set(16, 2, 2);                             // e_type: an executable
    Set(18, bits == 32 ? 3 : 62, 2);           // e_machine: x86 or x86-64
    Set(20, 1, 4);                             // e_version
    SetWord(24, 0x401000);                     // e_entry
    Set(f.e_phentsize - 2, f.header_size, 2);  // e_ehsize
    SetWord(f.e_phoff, f.header_size);
    Set(f.e_phentsize, f.phdr_size, 2);
    Set(f.e_phnum, 1, 2);
    SetWord(f.e_shoff, table_at_);
    Set(f.e_shentsize, f.shdr_size, 2);
    Set(f.e_shnum, 3, 2);

    const size_t segment = ProgramHeader(0);
    Set(segment, 1, 4);  // PT_LOAD
    SetWord(segment + f.p_offset, 0);
    SetWord(segment + f.p_filesz, code_end);
    for (size_t i = 0; i < code_size; ++i) bytes_[code_at_ + i] = uint8_t(0x80 + i % 64);

    Set(SectionHeader(1) + f.sh_type, kProgbits, 4);
    SetWord(SectionHeader(1) + f.sh_offset, code_at_);
    SetWord(SectionHeader(1) + f.sh_size, code_size);
    Set(SectionHeader(2) + f.sh_type, kNobits, 4);
    SetWord(SectionHeader(2) + f.sh_offset, code_end);
    SetWord(SectionHeader(2) + f.sh_size, 0x100000);
  }

  // Puts `data` into the code, `at` bytes from its start.
  void PutInCode(size_t at, const std::vector<uint8_t>& data) {
    std::copy(data.begin(), data.end(), bytes_.begin() + code_at_ + at);
  }

  // Little-endian `value` in the `width` bytes at `at`.
  void Set(size_t at, uint64_t value, unsigned width) {
    for (unsigned i = 0; i < width; ++i) bytes_[at + i] = uint8_t(value >> (8 * i));
  }
  void SetWord(size_t at, uint64_t value) { Set(at, value, fields_.word); }

  size_t ProgramHeader(size_t index) const {
    return fields_.header_size + index * fields_.phdr_size;
  }
  size_t SectionHeader(size_t index) const { return table_at_ + index * fields_.shdr_size; }

  unsigned bits() const { return bits_; }
  const ElfFields& fields() const { return fields_; }
  size_t code_at() const { return code_at_; }
  size_t table_at() const { return table_at_; }
  std::vector<uint8_t>& bytes() { return bytes_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  unsigned bits_;
  ElfFields fields_;
  size_t code_at_ = 0, table_at_ = 0;
  std::vector<uint8_t> bytes_;
};

// The header a Linux projector appends to its program: the movie's length,
// then the magic, each a word of the program's width (the magic
// sign-extended in a 64-bit program).
inline std::vector<uint8_t> AppendedHeader(unsigned bits, uint64_t length,
                                           uint64_t magic = 0xFFFFFFFFFA123456) {
  const unsigned word = bits == 32 ? 4 : 8;
  std::vector<uint8_t> header;
  for (const uint64_t value : {length, magic}) {
    for (unsigned i = 0; i < word; ++i) header.push_back(uint8_t(value >> (8 * i)));
  }
  return header;
}

// A Linux projector of `bits`: the program, the appended header and `movie`.
inline std::vector<uint8_t> LinuxProjector(unsigned bits, const std::vector<uint8_t>& movie) {
  std::vector<uint8_t> bytes = ElfBuilder(bits).bytes();
  const auto header = AppendedHeader(bits, movie.size());
  bytes.insert(bytes.end(), header.begin(), header.end());
  bytes.insert(bytes.end(), movie.begin(), movie.end());
  return bytes;
}

}  // namespace pellucid::testing
