// The multimedia predictor of the RAR 2.0 decompressor.
//
// In the multimedia mode each decoded symbol (0-255) is the difference
// between a predicted byte and the real one. Each of up to four interleaved
// channels predicts its next byte linearly from its own recent differences
// and from the last difference of the channel that produced the byte before
// (shared_delta); every 32 bytes of a channel, one of its five weights moves
// one step towards the weighting that would have erred least.
#pragma once

#include <cstdint>

struct audio_channel_state {
  int32_t weights[5] = {};        // w1..w5, each within -17..16
  int32_t recent_deltas[4] = {};  // d1..d4
  int32_t previous_delta = 0;     // signed byte: the channel's last difference
  uint32_t error_sums[11] = {};   // error of each candidate weighting since the last step
  uint32_t sample_count = 0;
  int32_t last_value = 0;  // the channel's last value before reduction to a byte
};

// Turns symbol delta (0-255) into the channel's next output byte and updates
// the channel and shared_delta.
uint8_t rar_decode_audio(audio_channel_state& channel, int32_t& shared_delta, uint32_t delta);
