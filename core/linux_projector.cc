#include "core/linux_projector.h"

#include <algorithm>

namespace pellucid {
namespace {

// The ELF identification (e_ident) and the values of it read here.
constexpr uint8_t kElfMagic[4] = {0x7F, 'E', 'L', 'F'};
constexpr uint32_t kIdentSize = 16;
constexpr uint32_t kEiClass = 4;
constexpr uint32_t kEiData = 5;
constexpr uint8_t kElfClass32 = 1;
constexpr uint8_t kElfClass64 = 2;
constexpr uint8_t kElfDataLittle = 1;
constexpr uint8_t kElfDataBig = 2;
// A section that takes no room in the file (sh_type).
constexpr uint64_t kShtNobits = 8;
// e_phnum of a program with more program headers than the field holds: the
// count is then section 0's sh_info. An e_shnum of 0 with a section header
// table likewise leaves the count to section 0's sh_size.
constexpr uint64_t kPnXnum = 0xFFFF;

constexpr uint64_t kHeaderMagic32 = 0xFA123456;
constexpr uint64_t kHeaderMagic64 = 0xFFFFFFFFFA123456;

// Where an ELF class keeps the fields read here: their offsets in the ELF
// header, in a program header and in a section header. Offsets and sizes of
// the file's parts are `word` bytes wide, header sizes and counts 2, sh_type
// and sh_info 4.
struct ElfClass {
  uint32_t word;
  uint32_t header_size;
  uint32_t e_phoff, e_shoff, e_phentsize, e_phnum, e_shentsize, e_shnum;
  uint32_t phdr_size, p_offset, p_filesz;
  uint32_t shdr_size, sh_type, sh_offset, sh_size, sh_info;
};

constexpr ElfClass kElf32{4, 52, 28, 32, 42, 44, 46, 48, 32, 4, 16, 40, 4, 16, 20, 28};
constexpr ElfClass kElf64{8, 64, 32, 40, 54, 56, 58, 60, 56, 8, 32, 64, 4, 24, 32, 44};

// The little-endian value of the `width` bytes at `p`.
uint64_t Little(const uint8_t* p, uint32_t width) {
  uint64_t value = 0;
  for (uint32_t i = width; i-- > 0;) value = (value << 8) | p[i];
  return value;
}

// Whether a table of `count` entries of `entry_size` bytes at `offset` lies
// inside `size` bytes, each entry holding at least the `needed` bytes read.
// Checked by division: no product or sum here can overflow.
bool TableFits(uint64_t size, uint64_t offset, uint64_t count, uint64_t entry_size,
               uint32_t needed) {
  return entry_size >= needed && offset <= size && count <= (size - offset) / entry_size;
}

// Extends `end` to the end of the `length` bytes at `offset`; false when
// they reach past `size`. Empty parts take no room and are left out.
bool Reach(uint64_t size, uint64_t offset, uint64_t length, uint64_t& end) {
  if (length == 0) return true;
  if (offset > size || length > size - offset) return false;
  end = std::max(end, offset + length);
  return true;
}

// Where the ELF image of `image` ends by its own headers, or nothing when a
// header, table, segment or section lies (partly) past the image's end.
std::optional<uint64_t> ElfImageEnd(const FileImage& image, const ElfClass& elf) {
  const uint64_t size = image.size;
  if (size < elf.header_size) return std::nullopt;
  const uint8_t* header = image.begin();
  const uint64_t phoff = Little(header + elf.e_phoff, elf.word);
  const uint64_t shoff = Little(header + elf.e_shoff, elf.word);
  const uint64_t phentsize = Little(header + elf.e_phentsize, 2);
  const uint64_t shentsize = Little(header + elf.e_shentsize, 2);
  uint64_t phnum = Little(header + elf.e_phnum, 2);
  uint64_t shnum = Little(header + elf.e_shnum, 2);
  if (shoff != 0 && (shnum == 0 || phnum == kPnXnum)) {
    if (!TableFits(size, shoff, 1, shentsize, elf.shdr_size)) return std::nullopt;
    const uint8_t* first = header + shoff;
    if (shnum == 0) shnum = Little(first + elf.sh_size, elf.word);
    if (phnum == kPnXnum) phnum = Little(first + elf.sh_info, 4);
  }

  uint64_t end = elf.header_size;
  if (phnum != 0) {
    if (!TableFits(size, phoff, phnum, phentsize, elf.phdr_size)) return std::nullopt;
    end = std::max(end, phoff + phnum * phentsize);
    for (uint64_t i = 0; i < phnum; ++i) {
      const uint8_t* segment = header + phoff + i * phentsize;
      if (!Reach(size, Little(segment + elf.p_offset, elf.word),
                 Little(segment + elf.p_filesz, elf.word), end)) {
        return std::nullopt;
      }
    }
  }
  if (shnum != 0) {
    if (!TableFits(size, shoff, shnum, shentsize, elf.shdr_size)) return std::nullopt;
    end = std::max(end, shoff + shnum * shentsize);
    for (uint64_t i = 0; i < shnum; ++i) {
      const uint8_t* section = header + shoff + i * shentsize;
      if (Little(section + elf.sh_type, 4) == kShtNobits) continue;
      if (!Reach(size, Little(section + elf.sh_offset, elf.word),
                 Little(section + elf.sh_size, elf.word), end)) {
        return std::nullopt;
      }
    }
  }
  return end;
}

ImportNote Note(ImportNote::Kind kind, uint64_t offset, uint64_t claimed_size = 0) {
  ImportNote note;
  note.kind = kind;
  note.offset = offset;
  note.claimed_size = claimed_size;
  return note;
}

}  // namespace

AppendedHeaderLookup FindLinuxAppendedHeader(const FileImage& image) {
  AppendedHeaderLookup lookup;
  if (image.size < kIdentSize || !std::equal(kElfMagic, kElfMagic + 4, image.begin())) {
    return lookup;
  }
  const uint8_t elf_class = image.begin()[kEiClass];
  const uint8_t data = image.begin()[kEiData];
  if (data == kElfDataBig) return lookup;  // no projector appends a header to one
  const ElfClass* elf = elf_class == kElfClass32   ? &kElf32
                        : elf_class == kElfClass64 ? &kElf64
                                                   : nullptr;
  const std::optional<uint64_t> end =
      elf != nullptr && data == kElfDataLittle ? ElfImageEnd(image, *elf) : std::nullopt;
  if (!end) {
    lookup.note = Note(ImportNote::Kind::kElfUnreadable, 0);
    return lookup;
  }
  lookup.elf_end = end;
  const uint64_t after = image.size - *end;
  if (after == 0) return lookup;

  const uint32_t width = elf->word;
  const uint8_t* header = image.begin() + *end;
  const uint64_t magic = width == 4 ? kHeaderMagic32 : kHeaderMagic64;
  if (after < 2 * width || Little(header + width, width) != magic) {
    lookup.note = Note(ImportNote::Kind::kNoAppendedHeader, *end);
    return lookup;
  }
  const uint64_t length = Little(header, width);
  const uint64_t movie_at = *end + 2 * width;
  if (length > image.size - movie_at) {
    lookup.note = Note(ImportNote::Kind::kAppendedLengthPastEnd, *end, length);
    return lookup;
  }
  // Inside an image of less than 2 GiB, both fit 32 bits.
  lookup.movie = MovieExtent{static_cast<uint32_t>(movie_at), static_cast<uint32_t>(length)};
  return lookup;
}

std::optional<uint32_t> AppendLinuxMovie(const FileImage& image, TempMovieWriter& writer,
                                         ImportBudget& budget, std::vector<ImportNote>& notes) {
  const AppendedHeaderLookup lookup = FindLinuxAppendedHeader(image);
  if (lookup.note) notes.push_back(*lookup.note);
  if (!lookup.movie) return std::nullopt;
  switch (AppendVouchedMovie(image, *lookup.movie, MovieLayout::kLinuxAppended, writer, budget)) {
    case VouchedMovie::kAppended:
      return lookup.movie->offset;
    case VouchedMovie::kNotAMovie:
      notes.push_back(
          Note(ImportNote::Kind::kAppendedNotAMovie, *lookup.elf_end, lookup.movie->length));
      break;
    case VouchedMovie::kOverBudget:
      break;
  }
  return std::nullopt;
}

}  // namespace pellucid
