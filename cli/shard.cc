#include "cli/shard.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/utf.h"

namespace pellucid::cli {
namespace {

std::optional<uint32_t> ParseCount(std::string_view text) {
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Shard> ParseShard(std::string_view text) {
  const size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const auto number = ParseCount(text.substr(0, slash));
  const auto count = ParseCount(text.substr(slash + 1));
  if (!number || !count || *number < 1 || *number > *count) return std::nullopt;
  return Shard{*number, *count};
}

uint64_t Fnv1a64(std::string_view bytes) {
  uint64_t hash = 14695981039346656037u;
  for (const char byte : bytes) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= 1099511628211u;
  }
  return hash;
}

uint32_t ShareOf(const std::filesystem::path& path, uint32_t count) {
  std::string text = PathToUtf8(path);
  // On POSIX "\" is an ordinary character of a name; on Windows a separator.
  if constexpr (std::filesystem::path::preferred_separator == L'\\')
    std::replace(text.begin(), text.end(), '\\', '/');
  return static_cast<uint32_t>(Fnv1a64(text) % count) + 1;
}

}  // namespace pellucid::cli
