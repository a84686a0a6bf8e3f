// Test-only: a RAR 2.0 stream writer. Callers say what the decoder shall do
// (literals, each kind of match, table switches, multimedia bytes) or hand it
// data to compress; it models the decoder's state (window, recent
// distances, channels, previous code lengths), chooses Huffman codes per
// block and writes one packed stream per member.
//
// Members of one encoder form a solid stream: a member begun with
// continue_state true continues the previous member's decoder state. When
// such a member starts with a new block, its tables are written at the
// previous member's end (table-read code, tables, then padding so the
// decoder's 5-byte look-ahead sees them), as the decoder expects.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tests/rar_writer/audio_model.h"
#include "tests/rar_writer/bit_writer.h"

namespace pellucid::rar_writer {

class Rar20Encoder {
 public:
  Rar20Encoder();

  // Starts a member. A fresh member (continue_state false) must begin a block next.
  void BeginMember(bool continue_state);
  // Starts a block with new tables. keep_previous: code lengths are sent as
  // differences to the previous table read's.
  void BeginLzBlock(bool keep_previous = true);
  void BeginAudioBlock(int channels, bool keep_previous = true);

  // LZ mode.
  void Literal(uint8_t value);
  // Symbols 270-297: length 3-260 after the distance bonus, distance 1-1048576.
  void Match(uint32_t length, uint32_t distance);
  // Symbols 261-268: a length-2 match, distance 1-256.
  void ShortMatch(uint32_t distance);
  // Symbols 257-260: age 0 is the most recent distance, 3 the fourth. The
  // length includes the bonus the decoder adds for the distance.
  void RecentMatch(int age, uint32_t length);
  // Symbol 256: the last match again.
  void RepeatLastMatch();
  // Compresses data greedily with literals and every match kind.
  void CompressLz(std::span<const uint8_t> data);

  // Multimedia mode: the byte the decoder shall produce (on the current channel).
  void AudioByte(uint8_t value);
  void AudioBytes(std::span<const uint8_t> data);

  // Packed data of every member, and the bytes each member produces.
  std::vector<std::vector<uint8_t>> Finish();
  const std::vector<uint32_t>& unpacked_sizes() const { return unpacked_sizes_; }
  // Everything produced so far, all members.
  const std::vector<uint8_t>& output() const { return output_; }
  // Bytes of padding written behind tables at a member's end.
  static constexpr size_t kLookAheadPadding = 40;

 private:
  enum class TableId : uint8_t { kMain, kDistance, kRepeatLength, kAudio0 };
  struct Op {
    enum Kind : uint8_t { kCode, kBits, kBlock } kind;
    uint8_t table;   // kCode: TableId (+ channel for audio)
    uint32_t value;  // symbol, bit value or block index
    uint32_t count;  // kBits: number of bits
  };
  struct Block {
    bool audio = false;
    int channels = 1;
    bool keep_previous = true;
    std::vector<uint64_t> frequencies[7];  // main, distance, repeat length, 4 audio channels
  };
  struct Member {
    std::vector<Op> ops;
    bool fresh = true;
    bool tables_at_end = false;
  };

  void BeginBlock(bool audio, int channels, bool keep_previous);
  void Code(uint8_t table, uint32_t symbol);
  void Bits(uint32_t value, uint32_t count);
  void Produce(uint8_t value);
  void CopyMatch(uint32_t distance, uint32_t length);
  void PushDistance(uint32_t distance);
  void RecordMatch(uint32_t distance, uint32_t length);
  bool TryRecentMatch(uint32_t distance, uint32_t length);
  bool EmitMatch(uint32_t distance, uint32_t length);
  std::vector<uint8_t> BlockLengths(const Block& block) const;
  void WriteTables(BitWriter& out, const Block& block);
  std::vector<uint8_t> WriteMember(const Member& member);

  std::vector<Member> members_;
  std::vector<Block> blocks_;
  std::vector<uint32_t> unpacked_sizes_;
  std::vector<uint8_t> output_;
  size_t chain_start_ = 0;  // first byte of the current solid chain in output_
  // The decoder's state as the ops so far leave it.
  bool audio_mode_ = false;
  int channel_count_ = 1;
  int current_channel_ = 0;
  uint32_t recent_[4] = {};
  uint32_t recent_index_ = 0;
  uint32_t repeat_length_ = 0;
  uint32_t repeat_distance_ = 0;
  AudioChannelModel channels_[4];
  int32_t shared_delta_ = 0;
  // Writing state.
  uint8_t previous_lengths_[1028] = {};
  int current_block_ = -1;
  int writing_block_ = -1;
};

}  // namespace pellucid::rar_writer
