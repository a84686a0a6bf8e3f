// The secret first path segment of the server's addresses.
#pragma once

#include <optional>
#include <string>

namespace pellucid::player_server {

// 128 bits from the system's random source, as 32 lowercase hexadecimal
// digits; nothing when the system gave none.
std::optional<std::string> NewSecretToken();

}  // namespace pellucid::player_server
