/*
 * Encodes members as RAR 2.0 bit streams in two passes. The emitting calls record operations,
 * count symbols per block and append the bytes a decoder would produce, while keeping the
 * decoder's state in step: recent distances, last match and audio channels. Finishing then derives
 * the codes from the complete counts and writes the recorded operations as bits. A member must be
 * begun first, and it needs a block of its own unless it continues a running one.
 */
#include "tests/rar_writer/rar20_encoder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "tests/rar_writer/huffman_code.h"

namespace pellucid::rar_writer {
namespace {

constexpr uint8_t kLengthBits[28] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                     2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
constexpr uint8_t kShortDistanceBits[8] = {2, 2, 3, 4, 5, 6, 6, 6};

// Slots 4 and 5 take 1 extra bit, 6 and 7 take 2, up to 15 for 32 and 33, then 16 for the rest.
// The 48 slots together cover exactly 0x100000 distances.
uint32_t DistanceBits(uint32_t slot) {
  if (slot < 4) return 0;
  return slot < 34 ? (slot - 2) / 2 : 16;
}

template <size_t N>
std::vector<uint32_t> Bases(const uint8_t (&bits)[N]) {
  // Each slot starts where the range of the one before ends. For the length table, slot 8 starts
  // at 8, slot 9 at 10 and slot 12 at 16.
  std::vector<uint32_t> bases(N);
  for (size_t i = 1; i < N; ++i) bases[i] = bases[i - 1] + (1u << bits[i - 1]);
  return bases;
}

std::vector<uint32_t> DistanceBases() {
  std::vector<uint32_t> bases(48);
  for (uint32_t i = 1; i < 48; ++i) bases[i] = bases[i - 1] + (1u << DistanceBits(i - 1));
  return bases;
}

// The slot whose range [base, base + 2^bits) holds value.
uint32_t SlotOf(const std::vector<uint32_t>& bases, uint32_t value) {
  // The first base above value is one past the wanted slot: for length value 9 that is base 10 in
  // slot 9, so the result is 8. A value beyond the last range would also land in the last slot, so
  // callers check their limits first.
  return static_cast<uint32_t>(std::upper_bound(bases.begin(), bases.end(), value) - bases.begin() -
                               1);
}

const std::vector<uint32_t> kLengthBase = Bases(kLengthBits);
const std::vector<uint32_t> kShortDistanceBase = Bases(kShortDistanceBits);
const std::vector<uint32_t> kDistanceBase = DistanceBases();

// Table 0 holds literals, control symbols and length slots (270 + 28 = 298), table 1 distance
// slots, table 2 the lengths of recent matches, and 3 to 6 one audio channel each. The 257th audio
// symbol announces new tables.
constexpr size_t kTableSizes[7] = {298, 48, 28, 257, 257, 257, 257};
constexpr uint32_t kMaxDistance = 0xFFF00;
constexpr uint32_t kMaxMatch = 255;

// The decoder lengthens far matches by itself, so the coded length is smaller by this amount. At
// distance 0x3000 a recent match gains 2 bytes and a long match 1.
uint32_t RecentBonus(uint32_t d) {
  return (d >= 0x101) + (d >= 0x2000) + (d >= 0x40000);
}
uint32_t LongBonus(uint32_t d) {
  return (d >= 0x2000) + (d >= 0x40000);
}

void Fail(const char* what) {
  throw std::invalid_argument(what);
}

}  // namespace

Rar20Encoder::Rar20Encoder() = default;

void Rar20Encoder::BeginMember(bool continue_state) {
  members_.push_back({});
  // The first member has nothing to continue, so it is fresh whatever the caller asks for.
  members_.back().fresh = !continue_state || members_.size() == 1;
  unpacked_sizes_.push_back(0);
  if (!members_.back().fresh) return;
  audio_mode_ = false;
  current_channel_ = 0;
  std::fill(std::begin(recent_), std::end(recent_), 0);
  recent_index_ = 0;
  repeat_length_ = repeat_distance_ = 0;
  for (AudioChannelModel& channel : channels_) channel = {};
  shared_delta_ = 0;
  // Matches of this chain must not see bytes of earlier ones; older output stays in the buffer but
  // counts as zeros.
  chain_start_ = output_.size();
  // With no running block, the next block's tables are written without a symbol to announce them.
  current_block_ = -1;
}

void Rar20Encoder::BeginLzBlock(bool keep_previous) {
  BeginBlock(false, 1, keep_previous);
}

void Rar20Encoder::BeginAudioBlock(int channels, bool keep_previous) {
  if (channels < 1 || channels > 4) Fail("1 to 4 channels");
  BeginBlock(true, channels, keep_previous);
}

void Rar20Encoder::BeginBlock(bool audio, int channels, bool keep_previous) {
  if (members_.empty()) Fail("BeginMember first");
  Block block;
  block.audio = audio;
  block.channels = channels;
  block.keep_previous = keep_previous;
  for (int t = 0; t < 7; ++t) block.frequencies[t].assign(kTableSizes[t], 0);
  blocks_.push_back(std::move(block));
  uint32_t index = static_cast<uint32_t>(blocks_.size() - 1);

  Member& member = members_.back();
  if (current_block_ < 0) {
    member.ops.push_back({Op::kBlock, 0, index, 0});
  } else {
    // The table-read code belongs to the running block. A continuing member
    // that opens with new tables gets them at the previous member's end.
    bool at_previous_end = member.ops.empty() && !member.fresh;
    Member& target = at_previous_end ? members_[members_.size() - 2] : member;
    // In audio mode the announcing symbol must come from the table of the channel whose turn it
    // is, since that is the one the decoder reads next.
    uint8_t table = audio_mode_ ? static_cast<uint8_t>(3 + current_channel_) : 0;
    uint32_t symbol = audio_mode_ ? 256 : 269;
    // Counted in the old block, because the symbol is written with the codes in force before the
    // new tables.
    blocks_[current_block_].frequencies[table][symbol]++;
    target.ops.push_back({Op::kCode, table, symbol, 0});
    target.ops.push_back({Op::kBlock, 0, index, 0});
    if (at_previous_end) target.tables_at_end = true;
  }
  current_block_ = static_cast<int>(index);
  audio_mode_ = audio;
  if (audio) {
    channel_count_ = channels;
    // After a switch from four channels to two, channel 3 would no longer exist, so the turn goes
    // back to 0.
    if (current_channel_ >= channel_count_) current_channel_ = 0;
  }
}

// The count must grow with every recorded symbol: one that is written but not counted could have
// no code when the tables are built.
void Rar20Encoder::Code(uint8_t table, uint32_t symbol) {
  if (current_block_ < 0) Fail("no block");
  blocks_[current_block_].frequencies[table][symbol]++;
  members_.back().ops.push_back({Op::kCode, table, symbol, 0});
}

void Rar20Encoder::Bits(uint32_t value, uint32_t count) {
  if (count > 0) members_.back().ops.push_back({Op::kBits, 0, value, count});
}

void Rar20Encoder::Produce(uint8_t value) {
  output_.push_back(value);
  unpacked_sizes_.back()++;
}

void Rar20Encoder::CopyMatch(uint32_t distance, uint32_t length) {
  // Window positions wrap, so a distance of 0 (a recent distance at a fresh
  // start) reaches back a whole window.
  const size_t back = ((distance - 1) & 0xFFFFF) + 1;
  // Copying byte by byte lets a match read what it has just produced: distance 1 and length 4
  // repeat the last byte four times.
  for (uint32_t i = 0; i < length; ++i) {
    size_t pos = output_.size();
    // Before the chain's first byte the decoder's window holds zeros.
    bool inside = pos >= back && pos - back >= chain_start_;
    Produce(inside ? output_[pos - back] : 0);
  }
}

void Rar20Encoder::PushDistance(uint32_t distance) {
  // A ring of the last four distances; the index only grows and is masked on use.
  recent_[recent_index_ & 3] = distance;
  recent_index_++;
}

void Rar20Encoder::RecordMatch(uint32_t distance, uint32_t length) {
  PushDistance(distance);
  repeat_distance_ = distance;
  repeat_length_ = length;
  CopyMatch(distance, length);
}

void Rar20Encoder::Literal(uint8_t value) {
  if (audio_mode_) Fail("literal in a multimedia block");
  Code(0, value);
  Produce(value);
}

void Rar20Encoder::Match(uint32_t length, uint32_t distance) {
  uint32_t coded = length - LongBonus(distance);
  // The upper limit 258 is the last value that the 28 length slots reach (base 224 plus 5 bits,
  // plus 3). The test for too short a length also catches the case where the subtraction above
  // wrapped.
  if (distance < 1 || distance > 0x100000 || length < LongBonus(distance) + 3 || coded > 258)
    Fail("match not encodable");
  // Length 10 at distance 0x2000 is coded as 9, value 6, symbol 276 without extra bits. The
  // distance is sent as 8191: slot 25 with base 6144 and 2047 in 11 bits.
  uint32_t slot = SlotOf(kLengthBase, coded - 3);
  Code(0, 270 + slot);
  Bits(coded - 3 - kLengthBase[slot], kLengthBits[slot]);
  uint32_t distance_slot = SlotOf(kDistanceBase, distance - 1);
  Code(1, distance_slot);
  Bits(distance - 1 - kDistanceBase[distance_slot], DistanceBits(distance_slot));
  RecordMatch(distance, length);
}

void Rar20Encoder::ShortMatch(uint32_t distance) {
  if (distance < 1 || distance > 256) Fail("short match distance 1-256");
  // The eight slots cover 0 to 255, and the length 2 is implied by the symbol.
  uint32_t slot = SlotOf(kShortDistanceBase, distance - 1);
  Code(0, 261 + slot);
  Bits(distance - 1 - kShortDistanceBase[slot], kShortDistanceBits[slot]);
  RecordMatch(distance, 2);
}

void Rar20Encoder::RecentMatch(int age, uint32_t length) {
  // Age 0 is the newest distance. The mask keeps the index within the ring even before age is
  // checked below.
  uint32_t distance = recent_[(recent_index_ - 1 - age) & 3];
  uint32_t coded = length - RecentBonus(distance);
  if (age < 0 || age > 3 || length < RecentBonus(distance) + 2 || coded > 257)
    Fail("recent match not encodable");
  Code(0, 257 + age);
  uint32_t slot = SlotOf(kLengthBase, coded - 2);
  Code(2, slot);
  Bits(coded - 2 - kLengthBase[slot], kLengthBits[slot]);
  // The reused distance is pushed again, so it becomes the newest entry and the oldest one drops
  // out.
  RecordMatch(distance, length);
}

void Rar20Encoder::RepeatLastMatch() {
  Code(0, 256);
  // The distance enters the ring once more, while the remembered match stays as it is. On a fresh
  // member both values are 0, so nothing is copied.
  PushDistance(repeat_distance_);
  CopyMatch(repeat_distance_, repeat_length_);
}

bool Rar20Encoder::TryRecentMatch(uint32_t distance, uint32_t length) {
  for (int age = 0; age < 4; ++age) {
    if (recent_[(recent_index_ - 1 - age) & 3] != distance) continue;
    uint32_t bonus = RecentBonus(distance);
    // The order of the tests matters: the subtraction is reached only when length is larger than
    // the bonus.
    if (length < bonus + 2 || length - bonus > 257) continue;
    RecentMatch(age, length);
    return true;
  }
  return false;
}

// Tries the forms from the fewest parts to the most: one symbol, a recent distance, a short match,
// then a full match. It returns false when none fits, such as length 2 at a new distance of 300,
// and the caller then sends a literal.
bool Rar20Encoder::EmitMatch(uint32_t distance, uint32_t length) {
  if (length == repeat_length_ && distance == repeat_distance_) {
    RepeatLastMatch();
    return true;
  }
  if (TryRecentMatch(distance, length)) return true;
  if (length == 2 && distance <= 256) {
    ShortMatch(distance);
    return true;
  }
  uint32_t bonus = LongBonus(distance);
  if (length < 3 + bonus || length - bonus > 258) return false;
  Match(length, distance);
  return true;
}

void Rar20Encoder::CompressLz(std::span<const uint8_t> data) {
  // The whole chain plus the new data, so matches may reach into either.
  std::vector<uint8_t> all(output_.begin() + chain_start_, output_.end());
  const size_t base = all.size();
  all.insert(all.end(), data.begin(), data.end());
  constexpr uint32_t kHashBits = 16;
  std::vector<int64_t> head(1u << kHashBits, -1), prev(all.size(), -1);
  auto hash = [&](size_t i) {
    uint32_t v = (uint32_t{all[i]} << 16) | (uint32_t{all[i + 1]} << 8) | all[i + 2];
    return (v * 2654435761u) >> (32 - kHashBits);
  };
  auto insert = [&](size_t i) {
    // The hash reads three bytes, so the last two positions cannot be entered.
    if (i + 2 >= all.size()) return;
    uint32_t h = hash(i);
    prev[i] = head[h];
    head[h] = static_cast<int64_t>(i);
  };
  // Entering the earlier bytes of the chain lets a continuing member match into the members before
  // it; positions out of reach are left out.
  for (size_t i = base > kMaxDistance ? base - kMaxDistance : 0; i < base; ++i) insert(i);

  for (size_t i = base; i < all.size();) {
    uint32_t best_length = 0, best_distance = 0;
    size_t limit = std::min<size_t>(kMaxMatch, all.size() - i);
    if (i + 2 < all.size()) {
      int depth = 0;
      // Candidates run from the nearest to the farthest, at most 24 of them. Hash collisions do no
      // harm because the bytes themselves are compared.
      for (int64_t c = head[hash(i)]; c >= 0 && depth < 24; c = prev[c], ++depth) {
        uint32_t distance = static_cast<uint32_t>(i - c);
        // Distances only grow along the chain, so no later candidate can be in reach.
        if (distance > kMaxDistance) break;
        uint32_t length = 0;
        while (length < limit && all[c + length] == all[i + length]) ++length;
        // Only a strictly longer match replaces the best one, so the nearest distance wins among
        // equals.
        if (length > best_length) best_length = length, best_distance = distance;
      }
    }
    if (best_length < 2 || !EmitMatch(best_distance, best_length)) {
      best_length = 1;
      Literal(all[i]);
    }
    // Every byte covered is entered, not just the first, so later matches may start inside this
    // one.
    for (uint32_t k = 0; k < best_length; ++k) insert(i + k);
    i += best_length;
  }
}

void Rar20Encoder::AudioByte(uint8_t value) {
  if (!audio_mode_) Fail("multimedia byte in an LZ block");
  int channel = current_channel_;
  uint8_t delta = EncodeAudioByte(channels_[channel], shared_delta_, value);
  Code(static_cast<uint8_t>(3 + channel), delta);
  Produce(value);
  // Channels take turns byte by byte, and the turn carries over into a continuing member.
  current_channel_ = (channel + 1) % channel_count_;
}

void Rar20Encoder::AudioBytes(std::span<const uint8_t> data) {
  for (uint8_t value : data) AudioByte(value);
}

std::vector<uint8_t> Rar20Encoder::BlockLengths(const Block& block) const {
  std::vector<uint8_t> lengths;
  auto append = [&](int table) {
    std::vector<uint8_t> part = CodeLengthsFromFrequencies(block.frequencies[table]);
    lengths.insert(lengths.end(), part.begin(), part.end());
  };
  // The order is that of the stream: one table of 257 lengths per channel, or main, distance and
  // length tables with 374 lengths together.
  if (block.audio) {
    for (int c = 0; c < block.channels; ++c) append(3 + c);
  } else {
    for (int t = 0; t < 3; ++t) append(t);
  }
  return lengths;
}

void Rar20Encoder::WriteTables(BitWriter& out, const Block& block) {
  out.Write(block.audio, 1);
  out.Write(block.keep_previous, 1);
  if (block.audio) out.Write(static_cast<uint32_t>(block.channels - 1), 2);
  // Lengths are sent as differences from the previous tables; without keep_previous they are
  // differences from zero.
  if (!block.keep_previous) std::memset(previous_lengths_, 0, sizeof previous_lengths_);
  std::vector<uint8_t> lengths = BlockLengths(block);

  struct Item {
    uint32_t symbol, extra, extra_bits;
  };
  std::vector<Item> items;
  for (size_t i = 0; i < lengths.size();) {
    size_t run = 1;
    while (i + run < lengths.size() && lengths[i + run] == lengths[i]) ++run;
    if (lengths[i] == 0 && run >= 11) {
      // Longer runs are split: 200 zeros become symbol 18 for 138 (extra 127) and again for 62
      // (extra 51).
      run = std::min<size_t>(run, 138);
      items.push_back({18, static_cast<uint32_t>(run - 11), 7});
    } else if (lengths[i] == 0 && run >= 3) {
      run = std::min<size_t>(run, 10);
      items.push_back({17, static_cast<uint32_t>(run - 3), 3});
    } else if (i > 0 && lengths[i - 1] == lengths[i] && run >= 3) {
      // Symbol 16 repeats the length before it, so the first of a run is sent on its own: seven
      // equal lengths become one difference and one repeat of six (extra 3).
      run = std::min<size_t>(run, 6);
      items.push_back({16, static_cast<uint32_t>(run - 3), 2});
    } else {
      run = 1;
      // The difference is taken modulo 16: from 7 to 5 it is 14, and 7 + 14 wraps to 5.
      items.push_back({static_cast<uint32_t>((lengths[i] - previous_lengths_[i]) & 15), 0, 0});
    }
    i += run;
  }
  std::vector<uint64_t> frequencies(19, 0);
  for (const Item& item : items) frequencies[item.symbol]++;
  std::vector<uint8_t> bit_lengths = CodeLengthsFromFrequencies(frequencies, 15);
  for (uint8_t length : bit_lengths) out.Write(length, 4);
  std::vector<CanonicalCode> codes = CanonicalCodes(bit_lengths);
  for (const Item& item : items) {
    out.Write(codes[item.symbol].code, codes[item.symbol].length);
    out.Write(item.extra, item.extra_bits);
  }
  // The new list may be shorter than the old one, so entries past its end must become zero before
  // the next block takes differences.
  std::memset(previous_lengths_, 0, sizeof previous_lengths_);
  std::copy(lengths.begin(), lengths.end(), previous_lengths_);
}

std::vector<uint8_t> Rar20Encoder::WriteMember(const Member& member) {
  BitWriter out;
  if (member.fresh) std::memset(previous_lengths_, 0, sizeof previous_lengths_);
  std::vector<CanonicalCode> codes[7];
  auto load_codes = [&](int block) {
    writing_block_ = block;
    if (block < 0) return;
    const Block& b = blocks_[block];
    for (int t = 0; t < 7; ++t)
      codes[t] = CanonicalCodes(CodeLengthsFromFrequencies(b.frequencies[t]));
  };
  // A continuing member may open with symbols before any new tables, so it starts with the codes
  // in force when the previous member ended.
  load_codes(writing_block_);
  for (const Op& op : member.ops) {
    if (op.kind == Op::kBlock) {
      WriteTables(out, blocks_[op.value]);
      // Codes change only after the tables are written; the symbol announcing them has already
      // gone out in the old codes.
      load_codes(static_cast<int>(op.value));
    } else if (op.kind == Op::kCode) {
      const CanonicalCode& code = codes[op.table][op.value];
      out.Write(code.code, code.length);
    } else {
      out.Write(op.value, op.count);
    }
  }
  if (member.tables_at_end) out.PadBytes(kLookAheadPadding);
  return out.bytes();
}

std::vector<std::vector<uint8_t>> Rar20Encoder::Finish() {
  std::vector<std::vector<uint8_t>> packed;
  // Both resets put the writing state back to the start, so a repeated call gives the same bytes.
  // Members must then be written in order, since each passes its lengths and block on to the next.
  std::memset(previous_lengths_, 0, sizeof previous_lengths_);
  writing_block_ = -1;
  for (const Member& member : members_) packed.push_back(WriteMember(member));
  return packed;
}

}  // namespace pellucid::rar_writer
