// The RAR 2.0 decoder's LZ mode, fed with streams from the test writer. The
// expected bytes come from a plain byte-by-byte model of each match, not
// from the writer, so writer and decoder cannot agree on a wrong answer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "rar/rar_state.h"
#include "rar/rar_unpack.h"
#include "tests/rar/rar_test_support.h"

namespace pellucid::rar_test {
namespace {

using rar_writer::Rar20Encoder;

// The plain model: a match copies byte by byte from distance back.
void CopyBack(Bytes& out, uint32_t distance, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) {
    uint8_t byte = out[out.size() - distance];
    out.push_back(byte);
  }
}

void AddLiterals(Rar20Encoder& encoder, Bytes& expected, const Bytes& bytes) {
  for (uint8_t b : bytes) encoder.Literal(b);
  expected.insert(expected.end(), bytes.begin(), bytes.end());
}

Rar20Encoder LzEncoder() {
  Rar20Encoder encoder;
  encoder.BeginMember(false);
  encoder.BeginLzBlock();
  return encoder;
}

TEST(RarLzDecoderTest, CompressedContentRoundTrips) {
  struct Case {
    const char* name;
    Bytes data;
  } cases[] = {
      {"text", TextBytes(200000, 1)},
      {"random", RandomBytes(70000, 2)},
      {"zeros", Bytes(100000, 0)},
      {"one byte", Bytes{42}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rar20Encoder encoder = LzEncoder();
    encoder.CompressLz(c.data);
    Extraction extraction = DecodeSingle(encoder);
    EXPECT_EQ(extraction.result, 1);
    EXPECT_EQ(extraction.data, c.data);
  }
}

TEST(RarLzDecoderTest, DistanceShorterThanLengthRepeatsAPattern) {
  Rar20Encoder encoder = LzEncoder();
  encoder.Literal('A');
  encoder.Match(10, 1);
  encoder.Literal('x');
  encoder.Literal('y');
  encoder.Literal('z');
  encoder.Match(11, 3);  // overlapping copy of a 3-byte pattern
  EXPECT_EQ(DecodeSingle(encoder).data, ToBytes("AAAAAAAAAAAxyzxyzxyzxyzxy"));
}

// After matches at distances 5, 9 and 300, symbols 257, 258, 259 reuse 300,
// 9 and 5; symbol 256 repeats the last match and pushes its distance again.
TEST(RarLzDecoderTest, RecentDistancesAndRepeatLastMatch) {
  Rar20Encoder encoder = LzEncoder();
  Bytes expected;
  AddLiterals(encoder, expected, RandomBytes(400, 3));
  encoder.Match(4, 5), CopyBack(expected, 5, 4);
  encoder.Match(6, 9), CopyBack(expected, 9, 6);
  encoder.Match(7, 300), CopyBack(expected, 300, 7);      // newest first: 300 9 5 0
  encoder.RepeatLastMatch(), CopyBack(expected, 300, 7);  // 256 pushes 300: 300 300 9 5
  // Lengths include the bonus of 1 for a distance of 257 or more.
  encoder.RecentMatch(1, 6), CopyBack(expected, 300, 6);  // 258: 300 300 300 9
  encoder.RecentMatch(3, 3), CopyBack(expected, 9, 3);    // 260: the fourth, 9
  encoder.RepeatLastMatch(), CopyBack(expected, 9, 3);
  AddLiterals(encoder, expected, ToBytes("end"));
  Extraction extraction = DecodeSingle(encoder);
  EXPECT_EQ(extraction.result, 1);
  EXPECT_EQ(extraction.data, expected);
}

// Directly after matches at distances 5, 9 and 300: 257, 258 and 259.
TEST(RarLzDecoderTest, EachRecentSlotPicksItsDistance) {
  struct Case {
    int age;            // 0 -> symbol 257
    uint32_t distance;  // expected distance
    uint32_t length;    // total length, bonus included
  } cases[] = {{0, 300, 5}, {1, 9, 4}, {2, 5, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age);
    Rar20Encoder encoder = LzEncoder();
    Bytes expected;
    AddLiterals(encoder, expected, RandomBytes(400, 4));
    encoder.Match(4, 5), CopyBack(expected, 5, 4);
    encoder.Match(4, 9), CopyBack(expected, 9, 4);
    encoder.Match(4, 300), CopyBack(expected, 300, 4);
    encoder.RecentMatch(c.age, c.length), CopyBack(expected, c.distance, c.length);
    EXPECT_EQ(DecodeSingle(encoder).data, expected);
  }
}

// Length bonuses: recent-distance matches gain 1 each for distances of at
// least 257, 8192 and 262144; coded-distance matches for 8192 and 262144.
TEST(RarLzDecoderTest, LengthBonusesFollowTheDistance) {
  struct Case {
    bool recent;
    uint32_t distance;
    uint32_t length;
  } cases[] = {
      {false, 300, 3},    {false, 8191, 3},      {false, 8192, 4}, {false, 262143, 4},
      {false, 262144, 5}, {false, 1000000, 260}, {true, 256, 2},   {true, 257, 3},
      {true, 8192, 4},    {true, 262144, 5},     {true, 300, 258}, {false, 100, 258},
  };
  Bytes history = RandomBytes(1048576, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.recent << " " << c.distance << " " << c.length);
    Rar20Encoder encoder = LzEncoder();
    Bytes expected;
    AddLiterals(encoder, expected, Bytes(history.begin(), history.begin() + c.distance + 10));
    if (c.recent) {
      encoder.Match(c.distance >= 262144 ? 5 : 4, c.distance);
      CopyBack(expected, c.distance, c.distance >= 262144 ? 5 : 4);
      encoder.RecentMatch(0, c.length);
    } else {
      encoder.Match(c.length, c.distance);
    }
    CopyBack(expected, c.distance, c.length);
    AddLiterals(encoder, expected, ToBytes("!"));
    Extraction extraction = DecodeSingle(encoder);
    ASSERT_EQ(extraction.data.size(), expected.size());
    EXPECT_TRUE(extraction.data == expected);
  }
}

TEST(RarLzDecoderTest, ShortMatchesCoverEachSlot) {
  Rar20Encoder encoder = LzEncoder();
  Bytes expected;
  AddLiterals(encoder, expected, RandomBytes(300, 6));
  for (uint32_t distance :
       {1u, 4u, 5u, 8u, 9u, 16u, 17u, 32u, 33u, 64u, 65u, 128u, 129u, 192u, 193u, 256u}) {
    encoder.ShortMatch(distance);
    CopyBack(expected, distance, 2);
  }
  EXPECT_EQ(DecodeSingle(encoder).data, expected);
}

// 1.5 MB: the window wraps, a match reaches back across window position 0,
// and the output holds every byte in order.
TEST(RarLzDecoderTest, MemberLargerThanTheWindow) {
  Bytes first = RandomBytes(600000, 7);
  Bytes data = first;
  Bytes filler = TextBytes(448600, 8);
  data.insert(data.end(), filler.begin(), filler.end());
  data.insert(data.end(), first.begin(), first.begin() + 451400);  // ends at 1,500,000
  ASSERT_EQ(data.size(), 1500000u);
  Rar20Encoder encoder = LzEncoder();
  encoder.CompressLz(data);
  Extraction extraction = DecodeSingle(encoder);
  EXPECT_EQ(extraction.result, 1);
  EXPECT_TRUE(extraction.data == data);
}

TEST(RarLzDecoderTest, TableSwitchesKeepOrResetPreviousLengths) {
  Bytes text = TextBytes(30000, 9);
  Bytes noise = RandomBytes(20000, 10);
  Rar20Encoder encoder = LzEncoder();
  encoder.CompressLz(text);
  encoder.BeginLzBlock(/*keep_previous=*/true);
  encoder.CompressLz(noise);
  encoder.BeginLzBlock(/*keep_previous=*/false);
  encoder.CompressLz(text);
  Bytes expected = text;
  expected.insert(expected.end(), noise.begin(), noise.end());
  expected.insert(expected.end(), text.begin(), text.end());
  EXPECT_TRUE(DecodeSingle(encoder).data == expected);
}

// A last match that reaches past unp_size: the member still delivers
// exactly unp_size bytes (the bytes before the overrun are not lost).
TEST(RarLzDecoderTest, OvershootingLastMatchDeliversUnpSize) {
  struct Case {
    uint32_t prefix;
    uint32_t unp_size;
  } cases[] = {{10, 15}, {1048000, 1048100}, {8, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unp_size);
    Rar20Encoder encoder = LzEncoder();
    Bytes expected;
    AddLiterals(encoder, expected, TextBytes(c.prefix, 11));
    encoder.Match(200, 7);
    CopyBack(expected, 7, 200);
    expected.resize(c.unp_size);
    Extraction extraction = DecodeSingle(encoder, c.unp_size);
    EXPECT_EQ(extraction.result, 1);
    EXPECT_TRUE(extraction.data == expected);
  }
}

TEST(RarLzDecoderTest, EmptyMemberGivesABufferAndSizeZero) {
  Rar20Encoder encoder = LzEncoder();
  Extraction extraction = DecodeSingle(encoder, 0);
  EXPECT_EQ(extraction.result, 1);
  EXPECT_FALSE(extraction.data_null);
  EXPECT_TRUE(extraction.data.empty());
}

// A stream shorter than its unp_size: decoding ends with the packed bytes,
// delivering what was decoded.
TEST(RarLzDecoderTest, ExhaustedInputEndsTheMember) {
  Bytes text = TextBytes(5000, 12);
  Rar20Encoder encoder = LzEncoder();
  encoder.CompressLz(text);
  Extraction extraction = DecodeSingle(encoder, 100000);
  EXPECT_EQ(extraction.result, 1);
  ASSERT_GE(extraction.data.size(), text.size());
  EXPECT_TRUE(Bytes(extraction.data.begin(), extraction.data.begin() + text.size()) == text);
}

// A stream that asks for new tables forever: the first tables give only
// the table-read code (269) a code, each following table read keeps them.
TEST(RarLzDecoderTest, EndlessTableReadsStopAtTheEndOfInput) {
  rar_writer::BitWriter bits;
  bits.Write(0b00, 2);  // LZ mode, lengths absolute
  bits.Write(0x11, 8);  // code-length symbols 0 and 1: length 1 each
  for (int i = 2; i < 19; ++i) bits.Write(0, 4);
  for (int i = 0; i < 374; ++i) bits.WriteBit(i == 269 ? 1 : 0);
  for (int cycle = 0; cycle < 200; ++cycle) {
    bits.WriteBit(0);     // 269: read tables
    bits.Write(0b01, 2);  // LZ mode, keep previous lengths
    bits.Write(0x1, 4);   // code-length symbol 0: length 1
    for (int i = 1; i < 19; ++i) bits.Write(0, 4);
    for (int i = 0; i < 374; ++i) bits.WriteBit(0);  // every length unchanged
  }
  rar_writer::ArchiveLayout layout;
  rar_writer::ArchiveBlock block;
  block.file.name = "m";
  block.file.method = 0x33;
  block.file.packed = bits.bytes();
  block.file.unp_size = 1000;
  layout.blocks.push_back(block);
  Extraction extraction = ArchiveFile(rar_writer::BuildArchive(layout)).Extract("m");
  EXPECT_EQ(extraction.result, 1);
  EXPECT_TRUE(extraction.data.empty());
}

// Direct decoding into the output must deliver the bytes of the window path
// and leave the same window and decoder state behind, so that a member that
// continues the solid stream decodes alike. Each case is a chain of members,
// all decoded as wanted members through rar_unpack_member on a private state
// into output buffers that hold a poison pattern beforehand (as memory from
// malloc may hold anything).
struct ChainMember {
  uint32_t unp_size = 0;  // 0: as the encoder produced
  bool continues = false;
  // Starts a new operation: a new zeroed window while the decoder state stays.
  bool new_operation = false;
  uint32_t first_capacity = 0;  // 0: unp_size
};

struct UnpackRun {
  std::vector<Bytes> outputs;
  Bytes window;
  rar_decoder_state decoder;
};

Bytes PoisonedBuffer(size_t size) {
  Bytes out(size);
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(0x80 | (i * 29));
  return out;
}

// As the reader's drivers do, a member's output stays until the next member
// starts: a window hand-over the member owes is made or dropped then. The
// window is settled at the end, as before a solid extraction's state is
// kept. A member with first_capacity set starts with an output of that many
// bytes (the direct path grows it); without, with room for unp_size.
std::unique_ptr<UnpackRun> UnpackChain(const std::vector<Bytes>& packed,
                                       const std::vector<ChainMember>& members, bool direct) {
  auto state = std::make_unique<rar_reader_state>();
  auto run = std::make_unique<UnpackRun>();
  state->options.direct_output = direct;
  uint8_t* previous_output = nullptr;
  for (size_t i = 0; i < packed.size(); ++i) {
    state->file.unp_size = members[i].unp_size;
    state->block.head_flags = members[i].continues ? kRarFileContinuesSolid : 0;
    if (i == 0 || members[i].new_operation) {
      // A new operation begins with a new window: nothing is owed to the old one.
      rar_drop_window_handover(*state);
      std::free(state->window);
      state->window = static_cast<uint8_t*>(std::calloc(kRarWindowSize, 1));
      state->window_dirty = 0;
    }
    EXPECT_TRUE(rar_settle_window_before_member(*state));
    std::free(previous_output);
    state->archive = {packed[i].data(), packed[i].size(), 0, true};
    state->packed_left = static_cast<uint32_t>(packed[i].size());
    state->wanted = true;
    const uint32_t capacity = members[i].first_capacity != 0
                                  ? members[i].first_capacity
                                  : std::max<uint32_t>(members[i].unp_size, 1);
    const Bytes poison = PoisonedBuffer(capacity);
    uint32_t delivered = 0;
    state->output = static_cast<uint8_t*>(std::malloc(poison.size()));
    std::memcpy(state->output, poison.data(), poison.size());
    state->output_capacity = static_cast<uint32_t>(poison.size());
    state->output_size = &delivered;
    EXPECT_TRUE(rar_unpack_member(*state));
    run->outputs.emplace_back(state->output, state->output + delivered);
    previous_output = state->output;
    state->output = nullptr;
  }
  EXPECT_TRUE(rar_settle_window(*state));
  std::free(previous_output);
  run->window.assign(state->window, state->window + kRarWindowSize);
  std::free(state->window);
  run->decoder = state->decoder;
  return run;
}

void ExpectSameDecoderState(const rar_decoder_state& a, const rar_decoder_state& b) {
  EXPECT_EQ(a.window_pos, b.window_pos);
  EXPECT_EQ(a.flushed_pos, b.flushed_pos);
  EXPECT_EQ(a.bytes_to_go, b.bytes_to_go);
  EXPECT_EQ(a.input.byte_pos, b.input.byte_pos);
  EXPECT_EQ(a.input.bit_pos, b.input.bit_pos);
  EXPECT_EQ(a.audio_mode, b.audio_mode);
  EXPECT_EQ(a.channel_count, b.channel_count);
  EXPECT_EQ(a.current_channel, b.current_channel);
  EXPECT_EQ(a.shared_delta, b.shared_delta);
  EXPECT_EQ(std::vector<uint32_t>(a.recent_distances, a.recent_distances + 4),
            std::vector<uint32_t>(b.recent_distances, b.recent_distances + 4));
  EXPECT_EQ(a.recent_index, b.recent_index);
  EXPECT_EQ(a.repeat_distance, b.repeat_distance);
  EXPECT_EQ(a.repeat_length, b.repeat_length);
  EXPECT_EQ(0, std::memcmp(a.previous_lengths, b.previous_lengths, kRarTableBytes));
}

TEST(RarLzDecoderTest, DirectOutputMatchesTheWindowPath) {
  struct Case {
    const char* name;
    // Writes the chain; returns how each member is decoded.
    std::function<std::vector<ChainMember>(Rar20Encoder&)> write;
  };
  const Bytes early = RandomBytes(600000, 21);
  const Case cases[] = {
      {"text, then a member that continues it",
       [](Rar20Encoder& e) {
         e.BeginMember(false);
         e.BeginLzBlock();
         e.CompressLz(TextBytes(200000, 22));
         e.BeginMember(true);
         e.CompressLz(TextBytes(30000, 22));
         return std::vector<ChainMember>{{}, {0, true}};
       }},
      {"window wrap: the next member reaches back almost 1 MiB",
       [&early](Rar20Encoder& e) {
         e.BeginMember(false);
         e.BeginLzBlock();
         e.CompressLz(early);
         e.CompressLz(TextBytes(900000, 23));
         e.BeginMember(true);
         e.Match(200, 1048576);
         e.Match(100, 1048000);
         e.CompressLz(std::span(early).subspan(500000, 50000));
         return std::vector<ChainMember>{{}, {0, true}};
       }},
      {"matches reaching before the first byte, short distances, repeats",
       [](Rar20Encoder& e) {
         e.BeginMember(false);
         e.BeginLzBlock();
         e.Literal('a');
         e.Match(40, 1000);  // wholly before the member's start: zeros
         e.Literal('b');
         e.Match(250, 30);  // crosses from before the start into the member
         for (uint32_t distance = 1; distance <= 9; ++distance) {
           e.Literal(static_cast<uint8_t>('0' + distance));
           e.Match(3 + distance * 7, distance);
           e.ShortMatch(distance);
         }
         e.RecentMatch(2, 20);
         e.RepeatLastMatch();
         e.CompressLz(TextBytes(3000, 24));
         e.BeginMember(true);
         e.RecentMatch(0, 9);
         e.CompressLz(TextBytes(2000, 25));
         return std::vector<ChainMember>{{}, {0, true}};
       }},
      {"a last match past unp_size, then a member that continues",
       [](Rar20Encoder& e) {
         e.BeginMember(false);
         e.BeginLzBlock();
         e.CompressLz(TextBytes(3000, 26));
         e.Match(200, 7);
         e.BeginMember(true);
         e.Match(250, 150);
         e.CompressLz(TextBytes(1000, 27));
         return std::vector<ChainMember>{{3100}, {0, true}};
       }},
      {"a member one byte longer than the direct path's tail",
       [](Rar20Encoder& e) {
         e.BeginMember(false);
         e.BeginLzBlock();
         e.Literal('x');
         e.Match(258, 1);
         e.CompressLz(RandomBytes(254, 28));
         e.BeginMember(true);
         e.Match(100, 513);
         return std::vector<ChainMember>{{513}, {0, true}};
       }},
      {"multimedia blocks and table switches",
       [](Rar20Encoder& e) {
         e.BeginMember(false);
         e.BeginAudioBlock(3);
         e.AudioBytes(RandomBytes(20000, 29));
         e.BeginLzBlock(false);
         e.CompressLz(TextBytes(20000, 30));
         e.BeginAudioBlock(2);
         e.AudioBytes(TextBytes(9001, 31));
         e.BeginMember(true);
         e.AudioBytes(TextBytes(5000, 32));
         return std::vector<ChainMember>{{}, {0, true}};
       }},
      {"matches at distance 0 at a fresh start",
       [](Rar20Encoder& e) {
         // The recent distances are all 0: symbols 257-260 and a repeat of
         // such a match read the byte at the write position itself.
         e.BeginMember(false);
         e.BeginLzBlock();
         for (uint8_t b : ToBytes("FWS\x08movie")) e.Literal(b);
         for (int age = 0; age < 4; ++age) e.RecentMatch(age, 120);
         e.RepeatLastMatch();
         e.Literal('!');
         e.RecentMatch(1, 200);
         return std::vector<ChainMember>{{}};
       }},
      {"matches before the start of a fresh member after one that continued",
       [](Rar20Encoder& e) {
         // A continuing member opens the second operation and writes from
         // where the first left the decoder (3000); the fresh member after
         // it reaches back into those window positions, which must read as
         // zeros.
         e.BeginMember(false);
         e.BeginLzBlock();
         e.CompressLz(RandomBytes(3000, 41));
         e.BeginMember(true);
         for (uint8_t b : RandomBytes(1000, 42)) e.Literal(b | 1);
         e.BeginMember(false);
         e.BeginLzBlock();
         e.Literal('x');
         e.Match(200, kRarWindowSize - 3100 + 1);  // from window position 3100 on
         e.Match(250, kRarWindowSize - 3000);
         e.CompressLz(TextBytes(700, 43));
         return std::vector<ChainMember>{{}, {0, true, true}, {}};
       }},
      {"a member just above 1 MiB, its output grown from 64 KiB",
       [&early](Rar20Encoder& e) {
         e.BeginMember(false);
         e.BeginLzBlock();
         e.CompressLz(early);
         e.CompressLz(TextBytes(450000, 44));
         e.Match(250, 1040000);  // from the member's first bytes
         e.CompressLz(std::span(early).subspan(100000, 8000));
         e.Match(200, 1048576);
         e.RecentMatch(0, 120);
         return std::vector<ChainMember>{{0, false, false, 65536}};
       }},
      {"a member just above 2 MiB, then one that reaches back into the window",
       [&early](Rar20Encoder& e) {
         e.BeginMember(false);
         e.BeginLzBlock();
         e.CompressLz(early);
         e.CompressLz(RandomBytes(700000, 45));
         e.CompressLz(TextBytes(800000, 46));
         e.Match(260, 1048576);
         e.CompressLz(RandomBytes(3000, 47));
         e.BeginMember(true);
         e.Match(200, 1048576);
         e.Match(150, 1048000);
         e.RecentMatch(1, 90);
         e.Match(100, 524288);
         e.CompressLz(TextBytes(4000, 48));
         return std::vector<ChainMember>{{0, false, false, 300000}, {0, true}};
       }},
      {"a member the window is owed, dropped by a fresh one, then reached over",
       [](Rar20Encoder& e) {
         // The first member's bytes never reach the window: the fresh second
         // member clears it. The third reaches back over both, into zeros.
         e.BeginMember(false);
         e.BeginLzBlock();
         e.CompressLz(RandomBytes(400000, 49));
         e.BeginMember(false);
         e.BeginLzBlock();
         e.CompressLz(TextBytes(2000, 50));
         e.BeginMember(true);
         e.Match(200, 300000);
         e.Match(100, 1500);
         return std::vector<ChainMember>{{}, {}, {0, true}};
       }},
      {"a window path member, then a short fresh one over a dirty window",
       [](Rar20Encoder& e) {
         // The second member writes the window on the window path; the
         // third, decoded directly, hands over fewer bytes than the window
         // holds, so the rest must be cleared before the fourth reads it.
         e.BeginMember(false);
         e.BeginLzBlock();
         e.CompressLz(RandomBytes(300000, 51));
         e.BeginMember(true);
         e.CompressLz(TextBytes(200000, 52));
         e.BeginMember(false);
         e.BeginLzBlock();
         e.CompressLz(TextBytes(3000, 53));
         e.BeginMember(true);
         e.Match(250, 400000);
         e.Match(250, 3500);
         e.CompressLz(TextBytes(100, 54));
         return std::vector<ChainMember>{{}, {0, true}, {}, {0, true}};
       }},
      {"matches of every copy step, lengths around the steps, an output grown from 2 KiB",
       [](Rar20Encoder& e) {
         // Each distance class copies its own way (a byte pattern, 8-, 16- or
         // 32-byte steps); a literal in front of every match changes the
         // bytes it repeats. The output grows many times, so matches also
         // start right before the direct loop's stops.
         e.BeginMember(false);
         e.BeginLzBlock();
         e.CompressLz(RandomBytes(400, 55));
         for (uint32_t distance :
              {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 15u, 16u, 17u, 24u, 31u, 32u, 33u, 300u}) {
           for (uint32_t length :
                {2u, 3u, 7u, 8u, 9u, 14u, 15u, 16u, 17u, 31u, 32u, 33u, 63u, 64u, 65u, 258u}) {
             e.Literal(static_cast<uint8_t>(distance * 7 + length));
             if (length == 2 && distance <= 256) {
               e.ShortMatch(distance);
             } else if (length > 2) {
               e.Match(length, distance);
             }
           }
         }
         return std::vector<ChainMember>{{0, false, false, 2048}};
       }},
      {"short-distance matches across the window's end, then a member that continues",
       [](Rar20Encoder& e) {
         // The window path wraps inside these matches; the direct path
         // writes on past 1 MiB.
         e.BeginMember(false);
         e.BeginLzBlock();
         e.CompressLz(TextBytes(kRarWindowSize - 200, 56));
         for (uint32_t distance : {1u, 2u, 3u, 7u, 8u, 15u, 16u, 17u, 31u, 32u, 33u}) {
           e.Literal(static_cast<uint8_t>('A' + distance));
           e.Match(37, distance);
         }
         e.Match(100, kRarWindowSize);  // a whole window back
         e.CompressLz(TextBytes(500, 57));
         e.BeginMember(true);
         e.Match(60, 20);
         e.Match(80, kRarWindowSize - 10);
         return std::vector<ChainMember>{{}, {0, true}};
       }},
      {"input that ends before unp_size",
       [](Rar20Encoder& e) {
         e.BeginMember(false);
         e.BeginLzBlock();
         e.CompressLz(TextBytes(50000, 33));
         return std::vector<ChainMember>{{100000}};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rar20Encoder encoder;
    std::vector<ChainMember> members = c.write(encoder);
    const std::vector<Bytes> packed = encoder.Finish();
    ASSERT_EQ(members.size(), packed.size());
    // The encoder's own model of each member's bytes, where the member is
    // decoded to the size the encoder produced.
    std::vector<std::optional<Bytes>> modelled(packed.size());
    size_t offset = 0;
    for (size_t i = 0; i < packed.size(); ++i) {
      const uint32_t produced = encoder.unpacked_sizes()[i];
      if (members[i].unp_size == 0 || members[i].unp_size == produced) {
        members[i].unp_size = produced;
        modelled[i] =
            Bytes(encoder.output().begin() + offset, encoder.output().begin() + offset + produced);
      }
      offset += produced;
    }
    const auto direct = UnpackChain(packed, members, true);
    const auto windowed = UnpackChain(packed, members, false);
    ASSERT_EQ(direct->outputs.size(), windowed->outputs.size());
    for (size_t i = 0; i < packed.size(); ++i) {
      EXPECT_TRUE(direct->outputs[i] == windowed->outputs[i]) << "member " << i;
      if (modelled[i]) {
        EXPECT_TRUE(windowed->outputs[i] == *modelled[i]) << "member " << i;
      }
    }
    EXPECT_TRUE(direct->window == windowed->window);
    ExpectSameDecoderState(direct->decoder, windowed->decoder);
  }
}

}  // namespace
}  // namespace pellucid::rar_test
