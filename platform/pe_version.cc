/*
 * Finds the version resource in a Windows executable and answers queries on it. Both
 * ReadVersionBlock overloads wrap their source, memory or a file, in a bounds-checked RangeReader
 * for ReadVersionResource, which goes from the headers through the section table and the resource
 * tree to the block and copies it. The VersionBlock owns that copy; Find walks its nodes afresh
 * for each query, and the Query methods decode the value found. Failure on the way shows as
 * nullopt.
 */
#include "platform/pe_version.h"

#include <algorithm>
#include <functional>

#include "platform/input_file.h"

namespace pellucid {
namespace {

constexpr uint32_t kVersionResourceType = 16;
constexpr uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr size_t kFixedInfoSize = 52;
constexpr size_t kMaxSections = 96;  // the PE loader's own limit
constexpr size_t kMaxDirectoryEntries = 4096;
constexpr size_t kMaxVersionBlock = 0xFFFF;  // a node's length is 16 bits

// Reads `size` bytes at `offset` into `out`; false when they are not all there.
using RangeReader = std::function<bool(uint64_t offset, size_t size, uint8_t* out)>;

uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t U32(const uint8_t* p) {
  // The cast comes before the shift: a 16-bit value promotes to signed int, where a high half such
  // as 0xFEEF would run into the sign bit.
  return U16(p) | static_cast<uint32_t>(U16(p + 2)) << 16;
}

std::optional<uint16_t> ReadU16(const RangeReader& read, uint64_t offset) {
  uint8_t b[2];
  if (!read(offset, 2, b)) return std::nullopt;
  return U16(b);
}
std::optional<uint32_t> ReadU32(const RangeReader& read, uint64_t offset) {
  uint8_t b[4];
  if (!read(offset, 4, b)) return std::nullopt;
  return U32(b);
}

struct Section {
  uint32_t virtual_address, virtual_size, raw_size, raw_offset;
};

struct Image {
  std::vector<Section> sections;
  uint32_t resource_rva = 0;
};

std::optional<Image> ReadHeaders(const RangeReader& read) {
  uint8_t mz[2];
  if (!read(0, 2, mz) || mz[0] != 'M' || mz[1] != 'Z') return std::nullopt;
  // The field at 0x3C holds the file offset of the PE signature.
  const auto pe = ReadU32(read, 0x3C);
  if (!pe) return std::nullopt;
  const auto signature = ReadU32(read, *pe);
  if (!signature || *signature != 0x00004550) return std::nullopt;  // "PE\0\0"
  // Added in 64 bits, so an offset near 4 GiB cannot wrap to a small one; the reader then rejects
  // it.
  const uint64_t file_header = uint64_t{*pe} + 4;
  const auto section_count = ReadU16(read, file_header + 2);
  const auto optional_size = ReadU16(read, file_header + 16);
  if (!section_count || !optional_size || *section_count > kMaxSections) return std::nullopt;
  const uint64_t optional_header = file_header + 20;
  const auto magic = ReadU16(read, optional_header);
  if (!magic) return std::nullopt;
  uint64_t count_at;
  // 0x10B marks PE32 and 0x20B PE32+, whose wider fields push the directory count from offset 92
  // to 108.
  if (*magic == 0x10B) {
    count_at = 92;
  } else if (*magic == 0x20B) {
    count_at = 108;
  } else {
    return std::nullopt;
  }
  const auto directory_count = ReadU32(read, optional_header + count_at);
  // The resource directory is entry 2; it must lie inside the optional header.
  const uint64_t resource_entry = count_at + 4 + 2 * 8;
  // In PE32 the entry starts at 92 + 4 + 16 = 112, so the optional header must have at least 120
  // bytes; in PE32+ it needs 136.
  if (!directory_count || *directory_count < 3 || resource_entry + 8 > *optional_size) {
    return std::nullopt;
  }
  Image image;
  const auto rva = ReadU32(read, optional_header + resource_entry);
  if (!rva || *rva == 0) return std::nullopt;
  image.resource_rva = *rva;
  // The section table follows the optional header at its declared size, with 40 bytes to a
  // section.
  const uint64_t table = optional_header + *optional_size;
  for (uint64_t i = 0; i < *section_count; ++i) {
    uint8_t s[40];
    if (!read(table + i * 40, sizeof s, s)) return std::nullopt;
    image.sections.push_back({U32(s + 12), U32(s + 8), U32(s + 16), U32(s + 20)});
  }
  return image;
}

// The file offset of `size` bytes at `rva`, when one section's raw data
// holds them all.
std::optional<uint64_t> FileOffset(const Image& image, uint32_t rva, uint64_t size) {
  for (const Section& s : image.sections) {
    // Either size can be the larger: raw data is padded in the file, and a section can have a
    // zero-filled tail in memory only. An address in that tail belongs to the section but has no
    // bytes in the file.
    const uint64_t extent = std::max(s.virtual_size, s.raw_size);
    if (rva < s.virtual_address || rva - s.virtual_address >= extent) continue;
    const uint64_t within = rva - s.virtual_address;
    // With address 0x3000, raw size 0x200 and raw offset 0x1000, 16 bytes at 0x3010 give 0x1010,
    // while 16 bytes at 0x31F8 would end at 0x208 and give nullopt.
    if (within + size > s.raw_size) return std::nullopt;
    return uint64_t{s.raw_offset} + within;
  }
  return std::nullopt;
}

// The first entry of a resource directory that matches: the one with `id`,
// or the first of all when `id` is empty. Returns its offset field.
std::optional<uint32_t> DirectoryEntry(const RangeReader& read, uint64_t tree, uint32_t directory,
                                       std::optional<uint32_t> id) {
  const auto named = ReadU16(read, tree + directory + 12);
  const auto ids = ReadU16(read, tree + directory + 14);
  if (!named || !ids) return std::nullopt;
  // The 16-byte directory header is followed by 8-byte entries, the named ones before those with
  // ids. The cap bounds the loop whatever the counts claim.
  const size_t count = std::min<size_t>(size_t{*named} + *ids, kMaxDirectoryEntries);
  for (size_t i = 0; i < count; ++i) {
    const uint64_t entry = tree + directory + 16 + i * 8;
    const auto name = ReadU32(read, entry);
    const auto offset = ReadU32(read, entry + 4);
    if (!name || !offset) return std::nullopt;
    // A named entry has the top bit of this field set, so it cannot match a small id such as 16.
    if (!id || *name == *id) return *offset;
  }
  return std::nullopt;
}

std::optional<VersionBlock> ReadVersionResource(const RangeReader& read) {
  const auto image = ReadHeaders(read);
  if (!image) return std::nullopt;
  // The tree's extent is not known before it is walked; every read below is
  // checked by the reader against the file itself.
  const auto tree = FileOffset(*image, image->resource_rva, 16);
  if (!tree) return std::nullopt;
  constexpr uint32_t kSubdirectory = 0x80000000;
  // Offsets inside the tree count from its start, and 0 is the root directory.
  uint32_t offset = 0;
  std::optional<uint32_t> wanted = kVersionResourceType;
  for (int level = 0; level < 2; ++level) {
    const auto next = DirectoryEntry(read, *tree, offset, wanted);
    // The top bit tells a subdirectory from a data entry: 0x80000018 means a directory at 0x18 in
    // the tree.
    if (!next || (*next & kSubdirectory) == 0) return std::nullopt;
    offset = *next & ~kSubdirectory;
    wanted.reset();  // below the type: the first name, then the first language
  }
  // `offset` now names the language directory; its first entry is the data
  // entry (RVA and size of the block).
  const auto data_entry = DirectoryEntry(read, *tree, offset, std::nullopt);
  if (!data_entry || (*data_entry & kSubdirectory) != 0) return std::nullopt;
  const auto data_rva = ReadU32(read, *tree + *data_entry);
  const auto data_size = ReadU32(read, *tree + *data_entry + 4);
  if (!data_rva || !data_size || *data_size == 0) return std::nullopt;
  const size_t size = std::min<size_t>(*data_size, kMaxVersionBlock);
  // Unlike the tree's own offsets, the data entry holds an RVA, which has to go through the
  // section table again.
  const auto at = FileOffset(*image, *data_rva, size);
  if (!at) return std::nullopt;
  std::vector<uint8_t> bytes(size);
  if (!read(*at, size, bytes.data())) return std::nullopt;
  const uint16_t root_length = U16(bytes.data());
  if (bytes.size() < 6 || root_length < 6 || root_length > bytes.size()) return std::nullopt;
  // Bytes after the root node are dropped, so the size of the block is the limit for every node in
  // it.
  bytes.resize(root_length);
  return VersionBlock(std::move(bytes));
}

size_t AlignTo4(size_t n) {
  // Rounds up to a multiple of 4: 10 gives 12, and 12 stays 12.
  return (n + 3) & ~size_t{3};
}

bool SameKey(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  // Only ASCII letters are folded; other characters must match exactly.
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// One node of the block, as laid out in bytes [begin, end).
struct RawNode {
  // Offsets count from the start of the block, which is also what the 4-byte alignment refers to.
  size_t begin = 0, end = 0;
  std::u16string key;
  size_t value_offset = 0, value_size = 0;
  bool is_text = false;
  size_t children = 0;  // offset of the first child
};

// Reads three 16-bit words (length, value length, type) and a null-terminated key; then come the
// value and the children, each aligned to 4. For a node at 0 with the key "A", the key ends at 10
// and the value starts at 12.
std::optional<RawNode> ParseNode(std::span<const uint8_t> bytes, size_t begin, size_t limit) {
  if (begin + 6 > limit) return std::nullopt;
  RawNode node;
  node.begin = begin;
  const size_t length = U16(&bytes[begin]);
  // A length of at least 6 puts the end past the beginning, so a walk over siblings always
  // advances.
  if (length < 6 || begin + length > limit) return std::nullopt;
  node.end = begin + length;
  const size_t value_length = U16(&bytes[begin + 2]);
  node.is_text = U16(&bytes[begin + 4]) == 1;
  size_t at = begin + 6;
  for (;;) {
    // Checked for each character, so a key without a terminator rejects the node rather than
    // running into the next one.
    if (at + 2 > node.end) return std::nullopt;
    const char16_t c = U16(&bytes[at]);
    at += 2;
    if (c == 0) break;
    node.key.push_back(c);
  }
  // The last padding may be absent from the node's length. Cutting at the end keeps the
  // subtraction below from wrapping.
  node.value_offset = std::min(AlignTo4(at), node.end);
  // The length of a text value counts 16-bit characters, that of a binary one bytes: 5 means 10
  // bytes of text.
  const size_t value_bytes = node.is_text ? value_length * 2 : value_length;
  // A value that claims more than its node holds is cut at the node's end.
  node.value_size = std::min(value_bytes, node.end - node.value_offset);
  node.children = std::min(AlignTo4(node.value_offset + node.value_size), node.end);
  return node;
}

}  // namespace

std::optional<VersionBlock::Node> VersionBlock::Find(std::u16string_view path) const {
  auto node = ParseNode(bytes_, 0, bytes_.size());
  if (!node) return std::nullopt;
  while (!path.empty() && path.front() == u'\\') path.remove_prefix(1);
  // Each round takes one key and goes one level down. With "\VarFileInfo\Translation" the root's
  // children are searched first, then those of VarFileInfo; a path of backslashes alone leaves the
  // root itself.
  while (!path.empty()) {
    const size_t slash = path.find(u'\\');
    const std::u16string_view key = path.substr(0, slash);
    path.remove_prefix(slash == std::u16string_view::npos ? path.size() : slash + 1);
    std::optional<RawNode> found;
    for (size_t at = node->children; at < node->end;) {
      auto child = ParseNode(bytes_, at, node->end);
      // A malformed child ends the search of this level, as the start of the next one cannot be
      // known.
      if (!child) break;
      if (SameKey(child->key, key)) {
        // The first match wins; a later sibling with the same key is not tried if the rest of the
        // path fails.
        found = std::move(child);
        break;
      }
      at = AlignTo4(child->end);
    }
    if (!found) return std::nullopt;
    node = std::move(found);
  }
  return Node{node->value_offset, node->value_size, node->is_text};
}

std::optional<VersionBlock::ProductVersion> VersionBlock::QueryProductVersion() const {
  const auto root = Find(u"\\");
  // The size test covers the reads below, which go up to byte 23 of the value.
  if (!root || root->value_size < kFixedInfoSize) return std::nullopt;
  const uint8_t* info = &bytes_[root->value_offset];
  if (U32(info) != kFixedInfoSignature) return std::nullopt;
  // In VS_FIXEDFILEINFO these are the high and low halves of the product version.
  return ProductVersion{U32(info + 16), U32(info + 20)};
}

std::optional<uint32_t> VersionBlock::QueryFirstTranslation() const {
  const auto node = Find(u"\\VarFileInfo\\Translation");
  if (!node || node->value_size < 4) return std::nullopt;
  const uint8_t* pair = &bytes_[node->value_offset];
  // The language goes into the high half and the code page into the low one: bytes 09 04 B0 04
  // give 0x040904B0.
  return static_cast<uint32_t>(U16(pair)) << 16 | U16(pair + 2);
}

std::optional<std::u16string> VersionBlock::QueryText(std::u16string_view path) const {
  const auto node = Find(path);
  if (!node) return std::nullopt;
  std::u16string text;
  // Ends at the first null or at the end of the value, so a missing terminator does no harm and an
  // odd last byte is ignored.
  for (size_t at = 0; at + 2 <= node->value_size; at += 2) {
    const char16_t c = U16(&bytes_[node->value_offset + at]);
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

std::optional<VersionBlock> ReadVersionBlock(std::span<const uint8_t> image) {
  return ReadVersionResource([image](uint64_t offset, size_t size, uint8_t* out) {
    // Comparing with the space left avoids offset + size, which could overflow.
    if (offset > image.size() || size > image.size() - offset) return false;
    std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(offset), size, out);
    return true;
  });
}

std::optional<VersionBlock> ReadVersionBlock(const std::filesystem::path& path) {
  // Only a regular file: a FIFO or a device must not block the start-up.
  SystemError error;
  InputFile file = InputFile::Open(path, error);
  if (!file.is_open() || file.type() != FileType::kRegular) return std::nullopt;
  const uint64_t file_size = file.size();
  return ReadVersionResource([&](uint64_t offset, size_t size, uint8_t* out) {
    if (offset > file_size || size > file_size - offset) return false;
    SystemError read_error;
    // A short read counts as a failure, as the callers use the whole range.
    return file.ReadAt(offset, {out, size}, read_error) == size && !read_error;
  });
}

}  // namespace pellucid
