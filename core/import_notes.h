// What an import went on from: findings the caller words for its user.
#pragma once

#include <cstdint>
#include <string>

namespace pellucid {

struct ImportNote {
  enum class Kind {
    kDamagedMember,    // an archive member whose data fail their check; its movie is still listed
    kOversizedMember,  // an archive member claiming more bytes than a movie can hold; skipped
    // The input is an ELF program whose own headers cannot be read: cut
    // short, a header table, segment or section reaching past the end of the
    // input, or counts and sizes whose sums overflow. No appended movie
    // header is looked for; the signature scan goes on.
    kElfUnreadable,
    // Bytes follow the ELF image at `offset`, but they do not start with a
    // Linux projector's movie header (too few of them, or no magic).
    kNoAppendedHeader,
    // The appended header at `offset` names a movie of `claimed_size`
    // bytes, more than follow the header.
    kAppendedLengthPastEnd,
    // The appended header at `offset` names `claimed_size` bytes that are
    // not a movie.
    kAppendedNotAMovie,
    // A ".swf" file of a Mac application bundle (or a zip member) that
    // could not be read: a read error, damaged or unsupported zip data.
    // Skipped.
    kMemberUnreadable,
    // A ".swf" file of a Mac application bundle (or a zip member) whose
    // bytes are not a movie. Skipped.
    kMemberNotAMovie,
    // A zip member whose name is absolute or climbs out of the archive
    // ("..", a drive, a backslash): never used. Skipped.
    kUnsafeMemberName,
  };
  Kind kind = Kind::kDamagedMember;
  std::string member;         // the member's name as stored (a bundle's file: its path in the bundle)
  uint64_t claimed_size = 0;  // the size the member's or the appended header states
  uint64_t offset = 0;        // where a Linux projector's appended header lies (or would lie)
};

}  // namespace pellucid
