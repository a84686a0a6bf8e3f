/*
 * Turns message boxes into single lines of text, answered without waiting for the user. Each line
 * goes through Emit, which appends it to the vector set by the innermost ScopedMessageCapture on
 * this thread, or prints it on stderr when there is none.
 */
#include "cli/console_messages.h"

#include <iostream>

#include "platform/file_error.h"
#include "platform/utf.h"

namespace pellucid::cli {
namespace {

// One pointer per thread, so inputs scanned side by side keep their messages apart without a lock.
// The vector is not owned and must outlive the capture.
thread_local std::vector<std::string>* captured = nullptr;

void Emit(std::string line) {
  if (captured != nullptr) {
    captured->push_back(std::move(line));
  } else {
    std::cerr << "pellucid-cli: " << line << "\n";
  }
}

}  // namespace

MessageAnswer ConsoleMessages::Show(std::u16string_view text, MessageButtons buttons,
                                    MessageIcon icon) {
  const char* kind = icon == MessageIcon::kInformation ? "note" : "warning";
  Emit(std::string(kind) + ": " + Utf16ToUtf8(text));
  return buttons == MessageButtons::kYesNo ? MessageAnswer::kNo : MessageAnswer::kOk;
}

void ConsoleMessages::ReportFileError(const FileError& error, MessageIcon) {
  Emit(error.what());  // "<path>: <cause>"
}

void ConsoleMessages::ReportArchiveMember(ArchiveMemberProblem problem, std::u16string_view member,
                                          uint64_t claimed_size, std::u16string_view) {
  const std::string name = "archive member \"" + Utf16ToUtf8(member) + "\"";
  if (problem == ArchiveMemberProblem::kDamaged) {
    Emit("warning: " + name + " is damaged: its data fail their CRC-32 check; listed as damaged");
  } else {
    Emit("warning: " + name + " claims " + std::to_string(claimed_size) +
         " bytes, more than a movie can hold; skipped");
  }
}

ScopedMessageCapture::ScopedMessageCapture(std::vector<std::string>& messages)
    : previous_(captured) {
  captured = &messages;
}

ScopedMessageCapture::~ScopedMessageCapture() {
  // Restoring the earlier target lets captures nest, provided they end in reverse order on the
  // thread that began them.
  captured = previous_;
}

}  // namespace pellucid::cli
