#include "core/exact_copies.h"

#include <atomic>

namespace pellucid {
namespace {

std::atomic<bool> exact_copies_wanted{false};

}  // namespace

void SetExactCopiesWanted(bool wanted) {
  exact_copies_wanted.store(wanted);
}

bool ExactCopiesWanted() {
  return exact_copies_wanted.load();
}

}  // namespace pellucid
