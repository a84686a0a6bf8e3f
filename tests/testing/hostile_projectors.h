// Test helper: projectors that a hostile or broken input would be, shared by
// the front ends' tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sample/swf_writer.h"
#include "tests/rar_writer/rar_writer.h"
#include "tests/testing/projector_builder.h"

namespace pellucid::testing {

// A stored archive member named `name` whose data (five prefix bytes, then
// `movie`) do not match its CRC-32.
inline rar_writer::ArchiveBlock DamagedStoredMember(const std::string& name,
                                                    const std::vector<uint8_t>& movie) {
  const std::vector<uint8_t> data = MemberDataWith(movie);
  rar_writer::ArchiveBlock block;
  block.file.name = name;
  block.file.packed = data;
  block.file.unp_size = static_cast<uint32_t>(data.size());
  block.file.file_crc = rar_writer::Crc32(data.data(), data.size()) ^ 1;
  return block;
}

// 256 KiB whose first 16 KiB hold 1024 overlapping movie headers, each
// declaring the whole file: every one is a movie, and together they would
// write 250 MiB of temporary files.
inline ProjectorBuilder DenseHeaderProjector() {
  SwfMovieSpec spec;
  spec.frame = {0, 200, 0, 200};
  spec.tags = {0, 0};
  auto header = BuildSwfMovie(spec);
  header.resize(16);
  const uint32_t size = 256 * 1024;
  header[4] = size & 0xFF, header[5] = (size >> 8) & 0xFF, header[6] = size >> 16, header[7] = 0;
  ProjectorBuilder projector(0);
  for (int i = 0; i < 1024; ++i) projector.Append(header);
  projector.Pad(size - projector.bytes().size());
  return projector;
}

}  // namespace pellucid::testing
