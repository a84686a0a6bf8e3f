#include "app/workflow/projector_names.h"

#include "lang/ascii_case.h"

namespace pellucid {

bool LooksLikeProjectorName(std::u16string_view name) {
  const size_t dot = name.rfind(u'.');
  // A leading dot starts a name, not an extension.
  if (dot == std::u16string_view::npos || dot == 0) return !name.empty();
  const std::u16string_view extension = name.substr(dot + 1);
  return EqualsIgnoringAsciiCase(extension, u"exe") || EqualsIgnoringAsciiCase(extension, u"zip") ||
         EqualsIgnoringAsciiCase(extension, u"app");
}

}  // namespace pellucid
