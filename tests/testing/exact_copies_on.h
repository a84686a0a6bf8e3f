// Test helper: scans keep exact copies of the stored movies while it lives.
#pragma once

#include "core/exact_copies.h"

namespace pellucid::testing {

struct ExactCopiesOn {
  ExactCopiesOn() { SetExactCopiesWanted(true); }
  ~ExactCopiesOn() { SetExactCopiesWanted(false); }
  ExactCopiesOn(const ExactCopiesOn&) = delete;
  ExactCopiesOn& operator=(const ExactCopiesOn&) = delete;
};

}  // namespace pellucid::testing
