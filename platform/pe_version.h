// The version block of a Windows program file (PE image), read without any
// Windows service.
//
// Where it lies: the DOS header's "MZ" and, at offset 0x3C, the offset of the
// "PE\0\0" signature; a 20-byte file header (section count at +2, optional
// header size at +16); the optional header, whose magic (0x10B for 32-bit,
// 0x20B for 64-bit images) places the data directories, of which entry 2 is
// the resource directory (RVA, size); then the section table, 40 bytes a
// section (virtual size +8, virtual address +12, raw size +16, raw offset
// +20), which maps RVAs to file offsets. The resource tree has three levels
// (type, name, language) of directories: 16 bytes, the named and the id
// entry counts at +12 and +14, then 8-byte entries (id, offset; the offset's
// top bit marks a subdirectory, offsets count from the tree's start). Type 16
// is the version resource; its first name and first language lead to a data
// entry (RVA, size).
//
// The block itself is a tree of nodes: length (u16, whole node), value length
// (u16; in characters for text values), type (u16, 1 = text), a UTF-16 key
// ending in NUL, padding to 4 bytes, the value, padding to 4 bytes, the child
// nodes. The root "VS_VERSION_INFO" holds the fixed file information
// (signature 0xFEEF04BD, product version at +16 and +20); its children
// "StringFileInfo" (tables keyed by "%08x" of language and code page, holding
// text values) and "VarFileInfo" ("Translation": pairs of u16 language and
// code page).
//
// Every size and offset is checked against what was read: a damaged or lying
// file yields no block or a failed query, never a read outside the data.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pellucid {

// A version block's raw bytes, and the queries made of it.
class VersionBlock {
 public:
  explicit VersionBlock(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  // The most and least significant halves of the product version from the
  // fixed file information ("\"), or nothing when the block has none.
  struct ProductVersion {
    uint32_t most_significant = 0;
    uint32_t least_significant = 0;
  };
  std::optional<ProductVersion> QueryProductVersion() const;
  // The first "\VarFileInfo\Translation" pair as (language << 16) | code page.
  std::optional<uint32_t> QueryFirstTranslation() const;
  // A text value at a path such as u"\\StringFileInfo\\040904b0\\PrivateBuild";
  // keys compare ignoring the case of A-Z.
  std::optional<std::u16string> QueryText(std::u16string_view path) const;

  // The bytes of the node at `path` ("\" is the root), its value's offset
  // and length in bytes; nothing when a step of the path is missing.
  struct Node {
    size_t value_offset = 0;
    size_t value_size = 0;
    bool is_text = false;
  };
  std::optional<Node> Find(std::u16string_view path) const;

  std::span<const uint8_t> bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// The version block of the PE file at `path`, or nothing when the file is
// not a readable PE image with a well-formed version resource.
std::optional<VersionBlock> ReadVersionBlock(const std::filesystem::path& path);
// The same from an image held in memory.
std::optional<VersionBlock> ReadVersionBlock(std::span<const uint8_t> image);

}  // namespace pellucid
