/*
 * Compares two names in a single pass, folding one character of each at a time, without copies.
 */
#include "rar/rar_member_name.h"

namespace {

char Folded(char c) {
  if (c == '\\' || c == '/') return '_';
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  return c;
}

}  // namespace

bool rar_names_match(const char* wanted, const char* stored) {
  for (;; ++wanted, ++stored) {
    if (Folded(*wanted) != Folded(*stored)) return false;
    // Folded maps only NUL to NUL, so both names end here.
    if (*wanted == '\0') return true;
  }
}
