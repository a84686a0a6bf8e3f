// The projector scan of an arbitrary file image: the input is written to a
// file, scanned, and the movie list cleared again. Everything happens in a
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

#include "core/movie_record.h"
#include "core/projector_scanner.h"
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

// Each record names a temporary file that starts with the 8 header bytes
// found at the record's offset; "FWS" movies come first, each pass in file
// order.
void CheckList(const pellucid::MovieList& list, const uint8_t* data, size_t size) {
  bool in_compressed_pass = false;
  int64_t last_offset = -1;
  for (const auto& record : list) {
    Require(record.movie_offset >= 0 && static_cast<size_t>(record.movie_offset) + 8 <= size,
            "offset inside the input");
    const uint8_t* found = data + record.movie_offset;
    const bool compressed = (found[0] | 0x20) == 'c';
    Require(compressed == (record.compressed == 1), "compression from the signature");
    if (compressed && !in_compressed_pass) in_compressed_pass = true, last_offset = -1;
    Require(compressed == in_compressed_pass, "uncompressed movies first");
    Require(record.movie_offset > last_offset, "file order within a pass");
    last_offset = record.movie_offset;
    Require(record.signature == std::string(found, found + 3), "signature as found");
    Require(record.body == nullptr && record.movie_start == nullptr, "working pointers dropped");
    Require(ReadStart(record.temp_path, 8) == std::vector<uint8_t>(found, found + 8),
            "temporary file starts with the header as found");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Folders& folders = PrivateFolders();
  WriteFile(folders.input, data, size);

  pellucid::MovieList list;
  const bool scanned = pellucid::ScanProjector(folders.input, &list);
  Require(scanned == (size > 0), "an input that is not empty is scanned");
  CheckList(list, data, size);
  pellucid::ClearMovieList(&list);
  Require(list.empty(), "list emptied");
  Require(fs::is_empty(folders.temp), "no temporary movie left behind");
  return 0;
}
