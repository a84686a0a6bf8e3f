/*
 * Builds a settings profile name from the version block of a program one folder up, adding parts
 * as queries succeed. The overload without arguments starts from the running program's own folder.
 */
#include "platform/sibling_profile.h"

#include <cstdio>

#include "platform/pe_version.h"
#include "platform/program_folder.h"
#include "platform/utf.h"

namespace pellucid {
namespace {

// Eight digits with leading zeros plus the NUL fill the nine bytes: 0x040904b0 gives "040904b0",
// the form that names a string table in a version block.
std::u16string Hex8(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return Utf8ToUtf16(text);
}

std::u16string Decimal(uint32_t value) {
  return Utf8ToUtf16(std::to_string(value));
}

}  // namespace

std::u16string GetSiblingProfileName(const std::filesystem::path& program_folder) {
  const std::filesystem::path sibling = program_folder / ".." / "Marrowind.exe";
  std::error_code error;
  if (!std::filesystem::exists(sibling, error)) return std::u16string(kSiblingProductName);
  const auto block = ReadVersionBlock(sibling);
  if (!block) return {};
  const auto version = block->QueryProductVersion();
  if (!version) return {};
  // The high half is the major number and the low half the minor: 0x00060001 gives "6.1".
  std::u16string name = std::u16string(kSiblingProductName) + u" " +
                        Decimal(version->most_significant >> 16) + u"." +
                        Decimal(version->most_significant & 0xFFFF);
  const auto translation = block->QueryFirstTranslation();
  if (!translation) return name;
  const auto private_build =
      block->QueryText(u"\\StringFileInfo\\" + Hex8(*translation) + u"\\PrivateBuild");
  if (private_build) name += u"." + *private_build;
  return name;
}

std::u16string GetSiblingProfileName() {
  return GetSiblingProfileName(GetModuleFolder());
}

}  // namespace pellucid
