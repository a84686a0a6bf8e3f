// Fills a message text's "%s" placeholders, the only ones the program's
// message texts use.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace pellucid {

// Each "%s" takes the next argument ("" when they have run out), "%%" gives
// "%", and any other "%" stays as it is. Arguments are inserted as they are,
// never read as format text themselves.
std::u16string FormatText(std::u16string_view format,
                          std::initializer_list<std::u16string_view> arguments);

}  // namespace pellucid
