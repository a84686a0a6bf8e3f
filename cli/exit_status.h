// Exit status over all inputs: 2 when any input failed or stopped early at
// its cost budget, else 0 when any movie was found, else 1. Messages are
// printed on stderr, one line each. (A closed standard output ends the
// process before, see FlushStandardOutput.)
#pragma once

#include <iostream>
#include <string>

#include "cli/batch.h"

namespace pellucid::cli {

class ExitStatus {
 public:
  // Prints the report's messages and notes its outcome.
  void Note(const InputReport& report) {
    for (const auto& message : report.messages) std::cerr << "pellucid-cli: " << message << "\n";
    if (report.failed) failed_ = true;
    if (report.movies > 0) found_ = true;
  }
  void Error(const std::string& message) {
    std::cerr << "pellucid-cli: " << message << "\n";
    failed_ = true;
  }
  int Code() const { return failed_ ? 2 : found_ ? 0 : 1; }

 private:
  bool found_ = false;
  bool failed_ = false;
};

}  // namespace pellucid::cli
