/*
 * Builds the result in one pass from left to right, taking arguments in order; surplus arguments
 * are ignored.
 */
#include "lang/format_text.h"

namespace pellucid {

std::u16string FormatText(std::u16string_view format,
                          std::initializer_list<std::u16string_view> arguments) {
  std::u16string text;
  auto next_argument = arguments.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    // A "%" in last place has no partner and is copied, so "5%" stays "5%".
    const bool directive = format[i] == u'%' && i + 1 < format.size();
    if (directive && format[i + 1] == u's') {
      if (next_argument != arguments.end()) text += *next_argument++;
      ++i;
    } else if (directive && format[i + 1] == u'%') {
      text += u'%';
      ++i;
    } else {
      text += format[i];
    }
  }
  return text;
}

}  // namespace pellucid
