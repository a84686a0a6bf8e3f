// Arbitrary bytes as a language data file, handed over in pieces whose size
// the first byte chooses, then asked for translations.
#include <cstddef>
#include <cstdint>
#include <span>

#include "lang/translation_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = data[0] % 7 + 1;
  const std::span<const uint8_t> file(data + 1, size - 1);
  pellucid::CTranslationTable table;
  pellucid::DataFileLineSplitter splitter(table);
  for (size_t at = 0; at < file.size(); at += piece) {
    splitter.Feed(file.subspan(at, std::min(piece, file.size() - at)));
  }
  splitter.Finish();
  for (std::u16string_view text : {u"", u"OK", u"&Import EXE file", u"\"a", u"是"}) {
    (void)table.Translate(text);
  }
  return 0;
}
