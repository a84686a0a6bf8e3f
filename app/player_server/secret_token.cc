/*
 * Spells random bytes as text, one fixed-width pair of digits per byte, and gives up before
 * spelling anything when the bytes cannot be had.
 */
#include "app/player_server/secret_token.h"

#include <array>
#include <cstdint>

#include "platform/random_bytes.h"

namespace pellucid::player_server {

std::optional<std::string> NewSecretToken() {
  std::array<uint8_t, 16> bytes{};
  if (!FillWithRandomBytes(bytes)) return std::nullopt;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string token;
  for (const uint8_t byte : bytes) {
    // High half first, leading zeros kept: 0x0f becomes "0f".
    token += kDigits[byte >> 4];
    token += kDigits[byte & 0xf];
  }
  return token;
}

}  // namespace pellucid::player_server
