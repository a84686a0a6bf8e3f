/*
 * Hands every caller one static record, built on first use.
 */
#include "rar/rar_state.h"

rar_reader_state& rar_state() {
  static rar_reader_state state;
  return state;
}
