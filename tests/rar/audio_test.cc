// The multimedia predictor alone, and multimedia blocks through the decoder.
#include <gtest/gtest.h>

#include "rar/rar_audio.h"
#include "tests/rar/rar_test_support.h"

namespace pellucid::rar_test {
namespace {

using rar_writer::Rar20Encoder;

TEST(RarAudioPredictorTest, FreshChannelSubtractsFromZero) {
  struct Case {
    uint32_t delta;
    uint8_t byte;
  } cases[] = {{5, 251}, {0, 0}, {255, 1}};
  for (const Case& c : cases) {
    audio_channel_state channel;
    int32_t shared = 0;
    EXPECT_EQ(rar_decode_audio(channel, shared, c.delta), c.byte);
  }
}

TEST(RarAudioPredictorTest, LastValueStaysUnreducedAndFeedsTheNextPrediction) {
  audio_channel_state channel;
  int32_t shared = 0;
  rar_decode_audio(channel, shared, 5);
  EXPECT_EQ(channel.last_value, -5);
  EXPECT_EQ(channel.previous_delta, -5);
  EXPECT_EQ(shared, -5);
  // With all weights 0 the prediction is the previous byte: a run of 0 repeats it.
  EXPECT_EQ(rar_decode_audio(channel, shared, 0), 251);
  EXPECT_EQ(rar_decode_audio(channel, shared, 1), 250);
}

TEST(RarAudioPredictorTest, ThirtySecondByteMovesOneWeightAndClearsTheSums) {
  audio_channel_state channel;
  int32_t shared = 0;
  for (int i = 0; i < 31; ++i) rar_decode_audio(channel, shared, i % 2 ? 3 : 250);
  uint32_t total = 0;
  for (uint32_t sum : channel.error_sums) total += sum;
  EXPECT_GT(total, 0u);
  rar_decode_audio(channel, shared, 7);
  int moved = 0;
  for (int32_t w : channel.weights) moved += std::abs(w);
  EXPECT_LE(moved, 1);
  for (uint32_t sum : channel.error_sums) EXPECT_EQ(sum, 0u);
}

TEST(RarAudioPredictorTest, WeightsStopAtMinus17AndPlus16) {
  struct Case {
    int weight_index;
    int32_t start;
    int smallest_sum;  // the candidate made to win
    int32_t after;
  } cases[] = {{0, -17, 1, -17}, {0, -16, 1, -17}, {0, 16, 2, 16},
               {0, 15, 2, 16},   {4, -17, 9, -17}, {4, 16, 10, 16}};
  for (const Case& c : cases) {
    audio_channel_state channel;
    channel.weights[c.weight_index] = c.start;
    channel.sample_count = 31;
    // Every sum large except the wanted one; the byte adds the same to all.
    for (uint32_t& sum : channel.error_sums) sum = 1000000;
    channel.error_sums[c.smallest_sum] = 0;
    int32_t shared = 0;
    rar_decode_audio(channel, shared, 0);
    EXPECT_EQ(channel.weights[c.weight_index], c.after);
  }
}

TEST(RarAudioDecoderTest, MultimediaBlocksRoundTripForEachChannelCount) {
  for (int channels = 1; channels <= 4; ++channels) {
    SCOPED_TRACE(channels);
    Bytes wave;
    for (int i = 0; i < 20000; ++i) {
      int c = i % channels;
      wave.push_back(static_cast<uint8_t>(128 + (c * 30) + ((i / channels) * (c + 1) % 90)));
    }
    Rar20Encoder encoder;
    encoder.BeginMember(false);
    encoder.BeginAudioBlock(channels);
    encoder.AudioBytes(wave);
    Extraction extraction = DecodeSingle(encoder);
    EXPECT_EQ(extraction.result, 1);
    EXPECT_TRUE(extraction.data == wave);
  }
}

// 3 channels, then a table read announcing 2 while the next byte belongs to
// channel 2: the decoder goes on with channel 0. Then LZ and multimedia
// again: the channel states carry over the LZ block.
TEST(RarAudioDecoderTest, ChannelRotationSurvivesTableReads) {
  Bytes data = RandomBytes(3000, 21);
  Rar20Encoder encoder;
  encoder.BeginMember(false);
  encoder.BeginAudioBlock(3);
  encoder.AudioBytes(Bytes(data.begin(), data.begin() + 1001));  // next channel: 2
  encoder.BeginAudioBlock(2);
  encoder.AudioBytes(Bytes(data.begin() + 1001, data.begin() + 1500));
  encoder.BeginLzBlock();
  encoder.CompressLz(Bytes(data.begin() + 1500, data.begin() + 2000));
  encoder.BeginAudioBlock(4, /*keep_previous=*/false);
  encoder.AudioBytes(Bytes(data.begin() + 2000, data.end()));
  EXPECT_TRUE(DecodeSingle(encoder).data == data);
}

}  // namespace
}  // namespace pellucid::rar_test
