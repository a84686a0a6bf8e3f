// The projector import of an arbitrary file image: the input is written to a
// file, imported (with exact copies of the stored movies), and the movie list
// cleared again. Everything happens in a
// private folder made once at start; TMPDIR points at its "tmp" subfolder,
// so the temporary movies land there and it must be empty after the list is
// cleared.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "core/movie_list.h"
#include "core/projector_import.h"
#include "fuzz/scan/fuzz_check.h"

namespace {

namespace fs = std::filesystem;
using pellucid::fuzz::Require;

struct Folders {
  fs::path input;  // the scanned file
  fs::path temp;   // TMPDIR for the scan
};

fs::path root_folder;

void RemoveRootFolder() {
  std::error_code ignored;
  fs::remove_all(root_folder, ignored);
}

Folders MakeFolders() {
  std::string pattern = (fs::temp_directory_path() / "pellucid-scan-fuzz-XXXXXX").string();
  Require(::mkdtemp(pattern.data()) != nullptr, "private folder created");
  const fs::path root = root_folder = pattern;
  std::atexit(RemoveRootFolder);
  fs::create_directory(root / "tmp");
  ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
  return {root / "projector.exe", root / "tmp"};
}

const Folders& PrivateFolders() {
  static const Folders folders = MakeFolders();
  return folders;
}

void WriteFile(const fs::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  Require(static_cast<bool>(out), "input file written");
}

std::vector<uint8_t> ReadStart(const fs::path& path, size_t count) {
  std::vector<uint8_t> bytes(count);
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The order of the passes: the movie a Linux projector's appended header
// names, "FWS", "CWS", "ZWS" movies, then the trailer's.
int PassOf(const pellucid::embed_headinf& record, uint8_t first_letter) {
  if (record.layout == pellucid::MovieLayout::kLinuxAppended) return 0;
  if (record.layout == pellucid::MovieLayout::kWindowsTrailer) return 4;
  switch (first_letter | 0x20) {
    case 'f':
      return 1;
    case 'c':
      return 2;
    default:
      return 3;
  }
}

// The trailer's record: the last 8 bytes name exactly its extent, and no
// other record starts there.
void CheckTrailerRecord(const pellucid::MovieList& list, const pellucid::embed_headinf& record,
                        const uint8_t* data, size_t size) {
  Require(size >= 8 && data[size - 8] == 0x56 && data[size - 7] == 0x34 && data[size - 6] == 0x12 &&
              data[size - 5] == 0xFA,
          "trailer present");
  const uint32_t length = data[size - 4] | (data[size - 3] << 8) | (data[size - 2] << 16) |
                          (static_cast<uint32_t>(data[size - 1]) << 24);
  Require(record.stored_length == length &&
              static_cast<size_t>(record.movie_offset) + length + 8 == size,
          "trailer movie is the bytes in front of the trailer");
  Require(&record == &list.back(), "trailer movie last");
  for (const auto& other : list) {
    Require(&other == &record || other.movie_offset != record.movie_offset,
            "no second record at the trailer movie's offset");
  }
}

// Each record names a temporary file that starts with the 8 header bytes
// found at the record's offset (an LZMA movie's file is its stored bytes),
// and an exact copy of its stored bytes; the passes come in order, each in
// file order.
void CheckList(const pellucid::MovieList& list, const uint8_t* data, size_t size) {
  int pass = 0;
  int64_t last_offset = -1;
  for (const auto& record : list) {
    Require(record.movie_offset >= 0 && static_cast<size_t>(record.movie_offset) + 8 <= size,
            "offset inside the input");
    const uint8_t* found = data + record.movie_offset;
    const int record_pass = PassOf(record, found[0]);
    Require(record_pass >= pass, "passes in order");
    if (record_pass > pass) pass = record_pass, last_offset = -1;
    Require(record.movie_offset > last_offset, "file order within a pass");
    last_offset = record.movie_offset;
    const bool zlib = (found[0] | 0x20) == 'c', lzma = (found[0] | 0x20) == 'z';
    Require(record.compression == (zlib   ? pellucid::Compression::kZlib
                                   : lzma ? pellucid::Compression::kLzma
                                          : pellucid::Compression::kNone),
            "compression from the signature");
    Require((zlib || lzma) == (record.compressed == 1), "compressed flag");
    Require(record.signature == std::string(found, found + 3), "signature as found");
    Require(record.stored_length >= 8 &&
                static_cast<size_t>(record.movie_offset) + record.stored_length <= size,
            "stored bytes inside the input");
    const std::vector<uint8_t> stored(found, found + record.stored_length);
    Require(ReadAll(pellucid::ExactCopyPath(record)) == stored, "exact copy is the stored bytes");
    if (lzma) {
      Require(ReadAll(record.temp_path) == stored, "LZMA temporary file is the stored bytes");
    } else {
      Require(ReadStart(record.temp_path, 8) == std::vector<uint8_t>(found, found + 8),
              "temporary file starts with the header as found");
    }
    if (record.layout == pellucid::MovieLayout::kWindowsTrailer)
      CheckTrailerRecord(list, record, data, size);
    if (record.layout == pellucid::MovieLayout::kLinuxAppended) {
      Require(&record == &list.front(), "appended header's movie first");
      for (const auto& other : list) {
        Require(&other == &record || other.movie_offset != record.movie_offset,
                "no second record at the appended header movie's offset");
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Folders& folders = PrivateFolders();
  WriteFile(folders.input, data, size);

  pellucid::ImportOptions options;
  options.keep_exact_copies = true;
  pellucid::ImportResult result = pellucid::ImportProjector(folders.input, options);
  Require(result.readable == (size > 0), "an input that is not empty is scanned");
  pellucid::MovieList list = std::move(result.movies);
  // The rare input that is a packed projector holds archive members' movies.
  if (result.kind == pellucid::ProjectorKind::kPlain) CheckList(list, data, size);
  list.clear();
  Require(list.empty(), "list emptied");
  Require(fs::is_empty(folders.temp), "no temporary movie left behind");
  return 0;
}
