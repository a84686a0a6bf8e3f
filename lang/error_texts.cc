/*
 * Words failures for the user: a file error from its translated cause and its path, a system error
 * by mapping its number to a reason and the reason to a string-table id.
 */
#include "lang/error_texts.h"

#include "lang/builtin_texts.h"
#include "lang/lang_catalog.h"
#include "platform/file_error.h"
#include "platform/last_error.h"
#include "platform/utf.h"

namespace pellucid {
namespace {

// The string-table entry that says `reason`; 0 for the reasons the system
// says itself.
int ReasonTextId(ErrorReason reason) {
  // Without a default label, compilers can warn when a new reason has no case here. 0 can mean "no
  // own text" because the string ids start at 101.
  switch (reason) {
    case ErrorReason::kAccessDenied:
      return kIdsReasonAccessDenied;
    case ErrorReason::kNoSpace:
      return kIdsReasonNoSpace;
    case ErrorReason::kReadOnly:
      return kIdsReasonReadOnly;
    case ErrorReason::kNotFound:
      return kIdsReasonNotFound;
    case ErrorReason::kNameTaken:
      return kIdsReasonNameTaken;
    case ErrorReason::kIsFolder:
      return kIdsReasonIsFolder;
    case ErrorReason::kNameTooLong:
      return kIdsReasonNameTooLong;
    case ErrorReason::kOther:
      break;
  }
  return 0;
}

}  // namespace

std::u16string TranslatedFileErrorText(const FileError& error) {
  return FillFileErrorText(TranslateText(FileErrorCauseText(error.cause())),
                           PathToUtf16(error.path()), TranslateText(kUntitledFileText));
}

std::u16string ErrorReasonText(int error_number) {
  const int id = ReasonTextId(ReasonOfErrorNumber(error_number));
  // The system's text is returned as it comes, without a catalogue lookup.
  if (id == 0) return ErrorNumberText(error_number);
  return LoadTranslatedString(id);
}

}  // namespace pellucid
