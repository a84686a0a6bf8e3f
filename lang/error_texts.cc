#include "lang/error_texts.h"

#include "lang/lang_catalog.h"
#include "platform/file_error.h"
#include "platform/utf.h"

namespace pellucid {

std::u16string TranslatedFileErrorText(const FileError& error) {
  return FillFileErrorText(TranslateText(FileErrorCauseText(error.cause())),
                           PathToUtf16(error.path()), TranslateText(kUntitledFileText));
}

}  // namespace pellucid
