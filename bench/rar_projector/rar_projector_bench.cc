// Scanning RAR-packaged projectors whose archives hold many ".swf" members,
// solid and not: in a solid archive each member can only be decoded after
// every member in front of it.
//
//   CliPackedFolder/J   pellucid-cli list -q -r -j J over a folder of eight
//                       packed projectors (20 compressed movies of 64 KiB
//                       each, solid and not); a process per run, of
//                       the pellucid-cli named by PELLUCID_BENCH_CLI if set
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/scan/private_temp_folder.h"
#include "core/projector_import.h"
#include "core/rar_projector.h"
#include "sample/swf_writer.h"
#include "tests/rar_writer/rar_writer.h"

namespace pellucid {
namespace {

// A movie of about `size` bytes whose body varies with `seed`.
std::vector<uint8_t> MemberMovie(uint32_t seed, size_t size) {
  SwfMovieSpec spec;
  spec.frame = {0, 8000, 0, 6000};
  spec.tags.resize(size);
  uint32_t state = seed * 2654435761u + 1;
  for (auto& byte : spec.tags) {
    state = state * 1103515245 + 12345;
    byte = static_cast<uint8_t>((state >> 16) % 40);  // compressible, not trivial
  }
  std::vector<uint8_t> member = {0, 0, 0, 0, 0};
  const auto movie = BuildSwfMovie(spec);
  member.insert(member.end(), movie.begin(), movie.end());
  return member;
}

std::filesystem::path WriteProjector(const std::filesystem::path& folder, int movies, bool solid,
                                     size_t movie_size = 64 * 1024, bool compressed = true) {
  std::vector<rar_writer::MemberInput> members;
  for (int i = 0; i < movies; ++i)
    members.push_back(
        {"movie" + std::to_string(i) + ".swf", MemberMovie(i, movie_size), compressed});
  std::vector<uint8_t> image(kRarStubSize, 0x90);
  const auto archive = rar_writer::BuildArchiveFromMembers(members, solid);
  image.insert(image.end(), archive.begin(), archive.end());
  const auto path = folder / ((solid        ? "solid"
                               : compressed ? "plain"
                                            : "stored") +
                              std::to_string(movies) + ".exe");
  if (std::filesystem::exists(path)) return path;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()),
             static_cast<std::streamsize>(image.size()));
  return path;
}

// One private temporary folder for the whole run, holding the inputs too.
const std::filesystem::path& Folder() {
  static bench::PrivateTempFolder folder;
  return folder.path();
}

void ScanArchive(benchmark::State& state, bool solid, size_t movie_size = 64 * 1024,
                 bool compressed = true) {
  const int movies = static_cast<int>(state.range(0));
  const auto input = WriteProjector(Folder(), movies, solid, movie_size, compressed);
  for (auto _ : state) {
    MovieList list = ImportProjector(input, ImportOptions()).movies;
    if (list.size() != static_cast<size_t>(movies)) state.SkipWithError("movies missing");
    state.PauseTiming();
    list.clear();
    state.ResumeTiming();
  }
  state.counters["movies"] = movies;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * movies * movie_size));
}

void BM_SolidArchive(benchmark::State& state) {
  ScanArchive(state, true);
}
void BM_NonSolidArchive(benchmark::State& state) {
  ScanArchive(state, false);
}

// Many small stored members: one walk over the archive extracts them all,
// so the time grows with the number of members, not with its square.
void BM_ManyStoredMembers(benchmark::State& state) {
  ScanArchive(state, false, 200, false);
}

#ifdef PELLUCID_CLI
// A folder of packed projectors, listed by the command line: each input's
// archive is decoded by its own reader, so inputs in parallel decode at once.
void BM_CliPackedFolder(benchmark::State& state) {
  const auto folder = Folder() / "packed";
  if (!std::filesystem::exists(folder)) {
    std::filesystem::create_directory(folder);
    for (int i = 0; i < 8; ++i) {
      const auto made = WriteProjector(Folder(), 20, i % 2 == 0);
      std::filesystem::copy_file(made, folder / ("game" + std::to_string(i) + ".exe"));
    }
  }
  // PELLUCID_BENCH_CLI names another build's pellucid-cli, to compare two.
  const char* cli = std::getenv("PELLUCID_BENCH_CLI");
  const std::string command = std::string(cli != nullptr ? cli : PELLUCID_CLI) + " list -q -r -j " +
                              std::to_string(state.range(0)) + " '" + folder.string() +
                              "' > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("pellucid-cli failed");
  }
  state.counters["files"] = 8;
}
BENCHMARK(BM_CliPackedFolder)
    ->ArgName("j")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#endif

BENCHMARK(BM_SolidArchive)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NonSolidArchive)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyStoredMembers)->Arg(500)->Arg(2500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pellucid

BENCHMARK_MAIN();
