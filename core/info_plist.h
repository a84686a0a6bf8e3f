// The one fact read from a Mac bundle's Contents/Info.plist: the name the
// bundle gives itself (CFBundleName).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace pellucid {

// A property list larger than this is not read: real ones are a few KiB.
inline constexpr size_t kLargestInfoPlist = 1u << 20;

// The CFBundleName string of the top-level dictionary of an XML property
// list, as UTF-8. Nothing for a list that is not XML (the binary form is
// not read), has no such string or is larger than kLargestInfoPlist.
std::optional<std::string> PlistBundleName(const uint8_t* data, size_t size);

// The name a bundle's movies are labelled by: the property list's
// CFBundleName when it can name a file on every system (UsableBundleName),
// else `folder_name`.
std::string BundleLabelFromPlist(const uint8_t* data, size_t size, std::string folder_name);

}  // namespace pellucid
