// Test-only RAR 2.0 writer: the stream encoder (Rar20Encoder) and the
// archive builder (BuildArchive, BuildArchiveFromMembers).
//
//   std::vector<uint8_t> archive = pellucid::rar_writer::BuildArchiveFromMembers(
//       {{"movie.swf", bytes}, {"readme.txt", text, /*compressed=*/false}}, /*solid=*/false);
#pragma once

#include "tests/rar_writer/archive_builder.h"
#include "tests/rar_writer/bit_writer.h"
#include "tests/rar_writer/huffman_code.h"
#include "tests/rar_writer/rar20_encoder.h"
