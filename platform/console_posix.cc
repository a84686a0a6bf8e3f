/*
 * Needs no stream set-up, and reports wildcards as already expanded.
 */
#include "platform/console.h"

namespace pellucid {

void PrepareStandardStreams() {}

bool ShellExpandsWildcards() {
  return true;
}

}  // namespace pellucid
