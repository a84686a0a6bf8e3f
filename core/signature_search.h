// Finding movie signatures ("FWS", "CWS") in a file image.
#pragma once

#include <cstdint>

namespace pellucid {

// The first position p in [from, end) whose three bytes all lie before `end`
// and each equal the corresponding letter of `signature` (three upper-case
// ASCII letters) or its lower-case form, in any mix. Null when there is none.
const uint8_t* FindSignature(const uint8_t* from, const char* signature, const uint8_t* end);

}  // namespace pellucid
