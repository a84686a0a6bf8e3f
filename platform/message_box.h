// Modal message boxes, as an interface: the desktop shell shows them with its
// toolkit (caption = the application name); tests record them.
#pragma once

#include <cstdint>
#include <string_view>

namespace pellucid {

class FileError;

enum class MessageButtons { kOk, kYesNo };
enum class MessageIcon { kWarning, kQuestion, kError, kInformation };
enum class MessageAnswer { kOk, kYes, kNo };
// What an import found wrong with an archive member it went on from.
enum class ArchiveMemberProblem {
  kDamaged,   // its data fail their check; the movie is still listed
  kTooLarge,  // it claims more bytes than a movie can hold; skipped
};

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual MessageAnswer Show(std::u16string_view text, MessageButtons buttons,
                             MessageIcon icon) = 0;
  // Reports a file error that the program caught and went on from: by
  // default its report text in an OK box with `icon`. A front end without
  // boxes may put it in its own words.
  virtual void ReportFileError(const FileError& error, MessageIcon icon);
  // Reports an archive member an import marked or skipped: by default `text`,
  // the message in the program's language, in an OK warning box. `member` is
  // the member's name and `claimed_size` the size its header states.
  virtual void ReportArchiveMember(ArchiveMemberProblem problem, std::u16string_view member,
                                   uint64_t claimed_size, std::u16string_view text);
};

// The process-wide message boxes. Until a shell installs its own, messages are
// dropped and questions answered with No (Ok for an OK box).
MessageBoxes& GetMessageBoxes();
// Installs `boxes` (not owned; null restores the default) and returns the
// previous one.
MessageBoxes* SetMessageBoxes(MessageBoxes* boxes);

}  // namespace pellucid
