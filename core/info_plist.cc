#include "core/info_plist.h"

#include <cstring>
#include <utility>

#include <pugixml.hpp>

#include "core/bundle_names.h"

namespace pellucid {

std::optional<std::string> PlistBundleName(const uint8_t* data, size_t size) {
  if (size == 0 || size > kLargestInfoPlist) return std::nullopt;
  pugi::xml_document document;
  // The buffer is parsed as it is; a declared encoding pugixml cannot honour
  // fails the parse rather than yielding wrong text.
  if (!document.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto)) {
    return std::nullopt;
  }
  const pugi::xml_node dictionary = document.child("plist").child("dict");
  // A dictionary alternates <key> elements and their values.
  for (pugi::xml_node key = dictionary.child("key"); key; key = key.next_sibling("key")) {
    if (std::strcmp(key.child_value(), "CFBundleName") != 0) continue;
    const pugi::xml_node value = key.next_sibling();
    if (std::strcmp(value.name(), "string") != 0) return std::nullopt;
    return std::string(value.child_value());
  }
  return std::nullopt;
}

std::string BundleLabelFromPlist(const uint8_t* data, size_t size, std::string folder_name) {
  const auto name = PlistBundleName(data, size);
  const auto usable = name ? UsableBundleName(*name) : std::nullopt;
  return usable.value_or(std::move(folder_name));
}

}  // namespace pellucid
