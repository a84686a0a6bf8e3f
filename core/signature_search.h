// Finding movie signatures ("FWS", "CWS", ...) in a file image.
//
// Every signature is a first letter that names the kind of movie followed by
// "WS"; each letter matches in either case, in any mix.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace pellucid {

// How a search runs. The defaults are the search the scans make; tests set
// them to watch its work or to compare its paths.
struct SearchOptions {
  // Told the number of bytes each search step reads, so that the work of a
  // scan can be bounded without timing it.
  std::function<void(size_t bytes)> on_work;
  // False keeps the search to its 16-byte blocks on processors that could
  // use wider ones.
  bool wide_blocks = true;
};

// The first position p in [from, end) whose three bytes all lie before `end`
// and each equal the corresponding letter of `signature` (three upper-case
// ASCII letters) or its lower-case form, in any mix. Null when there is none.
// Each call may read up to the end of the buffer: collect the candidates of a
// whole buffer with FindSignatureCandidates instead.
const uint8_t* FindSignature(const uint8_t* from, const char* signature, const uint8_t* end,
                             const SearchOptions& options = {});

// Every signature "<letter>WS" in [begin, end), found in one pass, for each
// letter of `first_letters` (upper-case ASCII letters other than 'W' and 'S',
// e.g. "FC"): result[i] holds, in ascending order, the offsets from `begin`
// of the signatures that start with first_letters[i] in either case. These
// are exactly the positions that repeated FindSignature calls return.
// REQUIRES: end - begin < 4 GiB.
std::vector<std::vector<uint32_t>> FindSignatureCandidates(const uint8_t* begin, const uint8_t* end,
                                                           std::string_view first_letters,
                                                           const SearchOptions& options = {});

}  // namespace pellucid
