// Exit status over all inputs: 2 when any input failed, else 0 when any
// movie was found, else 1. Errors are reported on stderr as they are noted.
#pragma once

#include <iostream>
#include <string>

#include "cli/input_scan.h"

namespace pellucid::cli {

class ExitStatus {
 public:
  void Note(const ScannedInput& input) {
    if (!input.error.empty()) {
      Error(input.path.string() + ": " + input.error);
    } else if (!input.movies.empty()) {
      found_ = true;
    }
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
