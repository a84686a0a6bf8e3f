/*
 * Models a multimedia channel whose symbols are the predicted byte minus the real one, modulo 256.
 * One function performs the decoder's step, and the encoding function runs it twice: on a copy to
 * learn the prediction, then on the real state with the symbol found. The shared delta passes from
 * channel to channel, so bytes must be handled in stream order.
 */
#include "tests/rar_writer/audio_model.h"

#include <cstdlib>

namespace pellucid::rar_writer {

uint8_t ApplyAudioSymbol(AudioChannelModel& ch, int32_t& shared_delta, uint8_t delta) {
  ch.count++;
  ch.deltas[3] = ch.deltas[2];
  ch.deltas[2] = ch.deltas[1];
  ch.deltas[1] = ch.previous_delta - ch.deltas[0];
  ch.deltas[0] = ch.previous_delta;
  int32_t p = 8 * ch.last_value + ch.weights[0] * ch.deltas[0] + ch.weights[1] * ch.deltas[1] +
              ch.weights[2] * ch.deltas[2] + ch.weights[3] * ch.deltas[3] +
              ch.weights[4] * shared_delta;
  // Weights count in eighths, hence the factor 8 above and the shift here.
  p = (p >> 3) & 0xFF;
  int32_t v = p - delta;
  int32_t e = static_cast<int8_t>(delta) * 8;
  const int32_t candidates[11] = {0,
                                  ch.deltas[0],
                                  -ch.deltas[0],
                                  ch.deltas[1],
                                  -ch.deltas[1],
                                  ch.deltas[2],
                                  -ch.deltas[2],
                                  ch.deltas[3],
                                  -ch.deltas[3],
                                  shared_delta,
                                  -shared_delta};
  for (int i = 0; i < 11; ++i) ch.errors[i] += static_cast<uint32_t>(std::abs(e - candidates[i]));
  ch.previous_delta = static_cast<int8_t>(static_cast<uint8_t>(v - ch.last_value));
  shared_delta = ch.previous_delta;
  ch.last_value = v;
  // Every 32 symbols at most one weight moves one step, and on a tie the lowest index wins. Index
  // 4 stands for -deltas[1], so it raises weights[1]; an odd index lowers its weight. Weights stay
  // within -17 to 16.
  if (ch.count % 32 == 0) {
    int best = 0;
    for (int i = 1; i < 11; ++i) {
      if (ch.errors[i] < ch.errors[best]) best = i;
    }
    for (uint32_t& error : ch.errors) error = 0;
    if (best > 0) {
      int32_t& w = ch.weights[(best - 1) / 2];
      if (best % 2 == 1 && w >= -16) --w;
      if (best % 2 == 0 && w < 16) ++w;
    }
  }
  return static_cast<uint8_t>(v);
}

uint8_t EncodeAudioByte(AudioChannelModel& channel, int32_t& shared_delta, uint8_t value) {
  AudioChannelModel probe = channel;
  int32_t probe_shared = shared_delta;
  // Symbol 0 yields the prediction itself. With prediction 10 and value 250 the symbol is 16, and
  // 10 - 16 wraps back to 250.
  uint8_t predicted = ApplyAudioSymbol(probe, probe_shared, 0);
  uint8_t delta = static_cast<uint8_t>(predicted - value);
  ApplyAudioSymbol(channel, shared_delta, delta);
  return delta;
}

}  // namespace pellucid::rar_writer
