/*
 * Rebuilds a channel's next byte by subtracting the decoded delta from a weighted prediction, then
 * updates the history the next prediction rests on. Each call also scores the candidate
 * weightings, and every 32nd call for a channel may move one weight. Channels are linked through
 * shared_delta, so calls must come in output order.
 */
#include "rar/rar_audio.h"

#include <cstdlib>

namespace {

int32_t AsSignedByte(uint32_t value) {
  return static_cast<int8_t>(static_cast<uint8_t>(value));
}

uint32_t Magnitude(int32_t value) {
  return static_cast<uint32_t>(std::abs(value));
}

// Errors are in eighths, like the weights. Lowering weight k by one cuts the weighted sum by d[k],
// hence error - d[k]; raising it gives error + d[k]. sums[0] stands for no change.
void AddErrors(audio_channel_state& channel, int32_t shared_delta, int32_t error) {
  const int32_t* d = channel.recent_deltas;
  uint32_t* sums = channel.error_sums;
  sums[0] += Magnitude(error);
  sums[1] += Magnitude(error - d[0]);
  sums[2] += Magnitude(error + d[0]);
  sums[3] += Magnitude(error - d[1]);
  sums[4] += Magnitude(error + d[1]);
  sums[5] += Magnitude(error - d[2]);
  sums[6] += Magnitude(error + d[2]);
  sums[7] += Magnitude(error - d[3]);
  sums[8] += Magnitude(error + d[3]);
  sums[9] += Magnitude(error - shared_delta);
  sums[10] += Magnitude(error + shared_delta);
}

// Moves one weight one step towards the candidate with the smallest error
// (ties go to the lower candidate) and starts new sums. A weight may fall to
// -17 but rises only to 16.
void AdjustWeights(audio_channel_state& channel) {
  uint32_t best = 0;
  for (uint32_t i = 1; i < 11; ++i) {
    if (channel.error_sums[i] < channel.error_sums[best]) best = i;
  }
  for (uint32_t& sum : channel.error_sums) sum = 0;
  if (best == 0) return;
  // Candidate 5 lowers weights[2] and candidate 6 raises it.
  int32_t& weight = channel.weights[(best - 1) / 2];
  bool lower = (best % 2) == 1;
  if (lower && weight >= -16) --weight;
  if (!lower && weight < 16) ++weight;
}

}  // namespace

uint8_t rar_decode_audio(audio_channel_state& channel, int32_t& shared_delta, uint32_t delta) {
  int32_t* d = channel.recent_deltas;
  const int32_t* w = channel.weights;
  channel.sample_count++;
  d[3] = d[2];
  d[2] = d[1];
  // Needs the old d[0], so it comes before d[0] is replaced.
  d[1] = channel.previous_delta - d[0];
  d[0] = channel.previous_delta;

  int32_t prediction = 8 * channel.last_value + w[0] * d[0] + w[1] * d[1] + w[2] * d[2] +
                       w[3] * d[3] + w[4] * shared_delta;
  prediction = (prediction >> 3) & 0xFF;
  // May leave 0-255: prediction 10 and delta 20 give -10, returned as 246.
  int32_t value = prediction - static_cast<int32_t>(delta & 0xFF);

  AddErrors(channel, shared_delta, AsSignedByte(delta) * 8);

  channel.previous_delta = AsSignedByte(static_cast<uint32_t>(value - channel.last_value));
  shared_delta = channel.previous_delta;
  channel.last_value = value;
  if (channel.sample_count % 32 == 0) AdjustWeights(channel);
  return static_cast<uint8_t>(value);
}
