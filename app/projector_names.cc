#include "app/projector_names.h"

#include "lang/ascii_case.h"

namespace pellucid {

bool LooksLikeProjectorName(std::u16string_view name) {
  const size_t dot = name.rfind(u'.');
  // A leading dot starts a name, not an extension.
  if (dot == std::u16string_view::npos || dot == 0) return !name.empty();
  return EqualsIgnoringAsciiCase(name.substr(dot + 1), u"exe");
}

}  // namespace pellucid
