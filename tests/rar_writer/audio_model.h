// Test-only: the multimedia predictor as the writer models it, to find the
// symbol that makes the decoder produce a wanted byte.
#pragma once

#include <cstdint>

namespace pellucid::rar_writer {

struct AudioChannelModel {
  int32_t weights[5] = {};
  int32_t deltas[4] = {};
  int32_t previous_delta = 0;
  uint32_t errors[11] = {};
  uint32_t count = 0;
  int32_t last_value = 0;
};

// The byte the decoder produces for symbol delta (and the state update).
uint8_t ApplyAudioSymbol(AudioChannelModel& channel, int32_t& shared_delta, uint8_t delta);

// The symbol that yields byte value on this channel; updates the state as
// the decoder will.
uint8_t EncodeAudioByte(AudioChannelModel& channel, int32_t& shared_delta, uint8_t value);

}  // namespace pellucid::rar_writer
