// rar_fill_input: the refill of the decoder's input buffer.
#include <cstring>

#include "rar/rar_archive.h"
#include "rar/rar_unpack.h"

void rar_fill_input(rar_reader_state& state) {
  rar_bit_input& input = state.decoder.input;
  constexpr uint32_t kKept = kRarInputSize - kRarInputCarry;
  std::memmove(input.buffer, input.buffer + kKept, kRarInputCarry);
  // A refill happens only with byte_pos in the carried-over tail.
  input.byte_pos %= kRarInputCarry;
  uint32_t count = rar_read_packed(state, input.buffer + kRarInputCarry, kKept);
  input.valid_bytes = count > 0 ? count + kRarInputCarry : input.byte_pos;
  uint32_t carried = input.data_end > kKept ? input.data_end - kKept : 0;
  input.data_end = count > 0 ? count + kRarInputCarry : carried;
}
