// Test helper: writes small PE images with a version resource, and the
// version blocks inside them, byte by byte as the format lays them out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pellucid::testing {

inline void PutU16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v), out[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  PutU16(out, at, static_cast<uint16_t>(v)), PutU16(out, at + 2, static_cast<uint16_t>(v >> 16));
}
inline void AppendU16(std::vector<uint8_t>& out, uint16_t v) {
  out.resize(out.size() + 2);
  PutU16(out, out.size() - 2, v);
}
inline void AppendU32(std::vector<uint8_t>& out, uint32_t v) {
  out.resize(out.size() + 4);
  PutU32(out, out.size() - 4, v);
}
inline void PadTo4(std::vector<uint8_t>& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}

// One node of a version block: key, value (bytes; text values in UTF-16
// with their NUL) and children.
struct VersionNode {
  std::u16string key;
  std::vector<uint8_t> value;
  bool is_text = false;
  std::vector<VersionNode> children;

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out(6);
    for (char16_t c : key) AppendU16(out, c);
    AppendU16(out, 0);
    PadTo4(out);
    out.insert(out.end(), value.begin(), value.end());
    for (const auto& child : children) {
      PadTo4(out);
      const auto bytes = child.Bytes();
      out.insert(out.end(), bytes.begin(), bytes.end());
    }
    PutU16(out, 0, static_cast<uint16_t>(out.size()));
    PutU16(out, 2, static_cast<uint16_t>(is_text ? value.size() / 2 : value.size()));
    PutU16(out, 4, is_text ? 1 : 0);
    return out;
  }
};

inline VersionNode TextNode(std::u16string key, std::u16string text) {
  VersionNode node{std::move(key), {}, true, {}};
  for (char16_t c : text) AppendU16(node.value, c);
  AppendU16(node.value, 0);
  return node;
}

// VS_FIXEDFILEINFO with the given product version.
inline std::vector<uint8_t> FixedFileInfo(uint16_t major, uint16_t minor, uint16_t build = 0,
                                          uint16_t revision = 0) {
  std::vector<uint8_t> info(52, 0);
  PutU32(info, 0, 0xFEEF04BD);
  PutU32(info, 4, 0x00010000);
  PutU32(info, 16, uint32_t{major} << 16 | minor);
  PutU32(info, 20, uint32_t{build} << 16 | revision);
  return info;
}

struct VersionSpec {
  uint16_t major = 6, minor = 1;
  bool with_fixed_info = true;
  uint16_t language = 0x0409, code_page = 0x04B0;
  bool with_translation = true;
  std::u16string table_key = u"040904b0";
  std::u16string private_build;  // empty: none
};

inline VersionNode VersionTree(const VersionSpec& spec) {
  VersionNode root{u"VS_VERSION_INFO", {}, false, {}};
  if (spec.with_fixed_info) root.value = FixedFileInfo(spec.major, spec.minor, 7, 9);
  VersionNode table{spec.table_key, {}, true, {TextNode(u"ProductName", u"Velmora Marrowind")}};
  if (!spec.private_build.empty()) {
    table.children.push_back(TextNode(u"PrivateBuild", spec.private_build));
  }
  root.children.push_back({u"StringFileInfo", {}, true, {table}});
  if (spec.with_translation) {
    VersionNode translation{u"Translation", {}, false, {}};
    AppendU16(translation.value, spec.language);
    AppendU16(translation.value, spec.code_page);
    root.children.push_back({u"VarFileInfo", {}, true, {translation}});
  }
  return root;
}

// Offsets of the fields tests like to corrupt.
struct PeLayout {
  size_t data_entry_size = 0;  // the version data entry's size field
  size_t block = 0;            // the version block's first byte
};

// A 32-bit PE image with one ".rsrc" section holding `block` as its version
// resource; no resource section at all when `block` is empty.
inline std::vector<uint8_t> BuildPe(const std::vector<uint8_t>& block, PeLayout* layout = nullptr) {
  constexpr size_t kPe = 0x40, kOptional = kPe + 24, kOptionalSize = 224;
  constexpr size_t kSectionTable = kOptional + kOptionalSize, kRaw = 0x200;
  constexpr uint32_t kRva = 0x1000;
  std::vector<uint8_t> image(kRaw, 0);
  image[0] = 'M', image[1] = 'Z';
  PutU32(image, 0x3C, kPe);
  PutU32(image, kPe, 0x00004550);
  PutU16(image, kPe + 4, 0x14C);
  PutU16(image, kPe + 6, block.empty() ? 0 : 1);
  PutU16(image, kPe + 20, kOptionalSize);
  PutU16(image, kOptional, 0x10B);
  PutU32(image, kOptional + 92, 16);
  if (block.empty()) return image;

  std::vector<uint8_t> tree(0x58, 0);
  // type directory -> name directory -> language directory -> data entry
  PutU16(tree, 0x00 + 14, 1), PutU32(tree, 0x10, 16), PutU32(tree, 0x14, 0x80000018);
  PutU16(tree, 0x18 + 14, 1), PutU32(tree, 0x28, 1), PutU32(tree, 0x2C, 0x80000030);
  PutU16(tree, 0x30 + 14, 1), PutU32(tree, 0x40, 0x0409), PutU32(tree, 0x44, 0x48);
  PutU32(tree, 0x48, kRva + 0x58);
  PutU32(tree, 0x4C, static_cast<uint32_t>(block.size()));
  tree.insert(tree.end(), block.begin(), block.end());
  PadTo4(tree);

  PutU32(image, kOptional + 96 + 2 * 8, kRva);
  PutU32(image, kOptional + 96 + 2 * 8 + 4, static_cast<uint32_t>(tree.size()));
  const char name[8] = ".rsrc";
  std::copy(name, name + 8, image.begin() + kSectionTable);
  PutU32(image, kSectionTable + 8, static_cast<uint32_t>(tree.size()));
  PutU32(image, kSectionTable + 12, kRva);
  PutU32(image, kSectionTable + 16, static_cast<uint32_t>(tree.size()));
  PutU32(image, kSectionTable + 20, kRaw);
  if (layout) *layout = {kRaw + 0x4C, kRaw + 0x58};
  image.insert(image.end(), tree.begin(), tree.end());
  return image;
}

}  // namespace pellucid::testing
