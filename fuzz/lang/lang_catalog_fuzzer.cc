// Arbitrary bytes as the language catalogue file: parsed, walked into
// language records as the catalogue does it, and searched by name.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lang/ascii_case.h"
#include "lang/lang_catalog.h"
#include "lang/xml_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pellucid::CXmlDocumentWrapper document;
  document.LoadBytes({data, size});
  std::vector<pellucid::LangInfo> languages;
  {
    const pellucid::CXmlNodeWrapper root(document.DocumentElement());
    pellucid::AppendLanguages(root, u"/program/Languages/", languages);
    // Out-of-order and out-of-range questions must be harmless too.
    (void)root.ChildAt(root.ChildCount());
    (void)root.ChildAt(0);
    (void)root.AttributeNameAt(-1);
  }
  size_t matches = 0;
  for (const auto& info : languages) {
    matches += pellucid::EqualsIgnoringAsciiCase(info.langName, u"English") ? 1 : 0;
  }
  return matches > languages.size() ? 1 : 0;
}
