// Splitting one batch among N runs that do not talk to each other
// (--shard K/N): each input belongs to exactly one of N shares, chosen by a
// hash of its path, so runs on different machines, given the same inputs,
// agree on the split.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace pellucid::cli {

struct Shard {
  uint32_t number = 1;  // this run's share, 1..count
  uint32_t count = 1;   // 1: the whole batch
};

// "K/N" with 1 <= K <= N, both decimal; nullopt for anything else.
std::optional<Shard> ParseShard(std::string_view text);

// FNV-1a, 64 bits: small, fixed for good, and the same on every system.
uint64_t Fnv1a64(std::string_view bytes);

// The share (1..count) of an input by its path as given or walked: the
// hash of the path's bytes on POSIX, of its UTF-8 with "\" as "/" on
// Windows, so that both systems put the same relative name in the same
// share.
uint32_t ShareOf(const std::filesystem::path& path, uint32_t count);

inline bool InShard(const std::filesystem::path& path, const Shard& shard) {
  return ShareOf(path, shard.count) == shard.number;
}

}  // namespace pellucid::cli
