// What an import went on from: findings the caller words for its user.
#pragma once

#include <cstdint>
#include <string>

namespace pellucid {

struct ImportNote {
  enum class Kind {
    kDamagedMember,    // an archive member whose data fail their check; its movie is still listed
    kOversizedMember,  // an archive member claiming more bytes than a movie can hold; skipped
  };
  Kind kind = Kind::kDamagedMember;
  std::string member;         // the member's name as stored
  uint64_t claimed_size = 0;  // the unpacked size its header states
};

}  // namespace pellucid
