// The settings profile's name, taken from the maker's sibling program when
// it is installed in the folder above this program's: "Velmora Marrowind"
// when there is none; "Velmora Marrowind 6.1" for product version 6.1.x.y;
// "Velmora Marrowind 6.1.123" when its version block also carries the
// PrivateBuild text "123" (in the string table of its first translation).
// A sibling whose version block cannot be read gives the empty name, and a
// query that fails leaves the name as far as it was built.
#pragma once

#include <filesystem>
#include <string>

namespace pellucid {

inline constexpr std::u16string_view kSiblingProductName = u"Velmora Marrowind";

// For the program in `program_folder` (the sibling is
// `program_folder`/../Marrowind.exe).
std::u16string GetSiblingProfileName(const std::filesystem::path& program_folder);
// For the running program.
std::u16string GetSiblingProfileName();

}  // namespace pellucid
