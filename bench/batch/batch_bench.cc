// Import at archive scale.
//
//   OneThreadFloor       the least work a list needs, in one thread: read the
//                        file, inflate and recompress (zlib, default level)
//                        each compressed movie, write every movie to a file
//   ScanProjector/W      the scan of the same projector with W recompression
//                        workers (0: the scanning thread writes every file)
//   CliFolder/J          pellucid-cli list -q -j J over a folder of small
//                        projectors (a process per run)
//
// The projector holds 2,585 movies made by the movie writer, 86 % of them
// compressed. After the runs, main prints each scan over the floor and
// -j 2 over -j 1 (real time). The CPU column is the whole process's CPU
// time (all threads), which on a busy machine is the steadier figure for
// the one-core comparison; run under "taskset -c 0" for one core.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "bench/batch/many_movies.h"
#include "bench/common/ratio_reporter.h"
#include "bench/scan/private_temp_folder.h"
#include "core/movie_list.h"
#include "core/projector_import.h"
#include "core/temp_movie_writer.h"

namespace pellucid::bench {
namespace {

constexpr size_t kMovies = 2585;
constexpr size_t kFolderProjectors = 300;

struct Inputs {
  ManyMovies projector;
  std::filesystem::path file;
  std::filesystem::path floor_folder;
  std::filesystem::path projector_folder;
};
const Inputs* inputs = nullptr;

void WriteFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
    throw std::runtime_error("cannot write " + path.string());
}

std::vector<uint8_t> ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One movie as the temporary-file writer would write it.
void WriteFloorMovie(const uint8_t* image, size_t image_size, const PlacedMovie& movie,
                     const std::filesystem::path& path) {
  const uint8_t* start = image + movie.offset;
  if (!movie.compressed) return WriteFile(path, start, movie.size);
  uint32_t declared = 0;
  for (int i = 0; i < 4; ++i) declared |= uint32_t{start[4 + i]} << (8 * i);
  std::vector<uint8_t> body(declared);
  uLongf body_size = body.size();
  uLong packed = image_size - movie.offset - 8;
  uncompress2(body.data(), &body_size, start + 8, &packed);
  std::vector<uint8_t> out(8 + compressBound(body_size));
  std::copy(start, start + 8, out.begin());
  uLongf out_size = out.size() - 8;
  compress(out.data() + 8, &out_size, body.data(), body_size);
  WriteFile(path, out.data(), 8 + out_size);
}

void BM_OneThreadFloor(benchmark::State& state) {
  for (auto _ : state) {
    const std::vector<uint8_t> image = ReadWhole(inputs->file);
    for (size_t i = 0; i < inputs->projector.movies.size(); ++i) {
      WriteFloorMovie(image.data(), image.size(), inputs->projector.movies[i],
                      inputs->floor_folder / ("~tmp" + std::to_string(i) + ".swf"));
    }
    state.PauseTiming();
    for (size_t i = 0; i < inputs->projector.movies.size(); ++i)
      std::filesystem::remove(inputs->floor_folder / ("~tmp" + std::to_string(i) + ".swf"));
    state.ResumeTiming();
  }
  state.counters["movies"] = static_cast<double>(inputs->projector.movies.size());
}

void BM_ScanProjector(benchmark::State& state) {
  ImportOptions options;
  options.recompression_workers = static_cast<unsigned>(state.range(0));
  MovieList list;
  for (auto _ : state) {
    list = ImportProjector(inputs->file, options).movies;
    state.PauseTiming();
    state.counters["movies"] = static_cast<double>(list.size());
    list.clear();
    state.ResumeTiming();
  }
}

#ifdef PELLUCID_CLI
void BM_CliFolder(benchmark::State& state) {
  const std::string command = std::string(PELLUCID_CLI) + " list -q -j " +
                              std::to_string(state.range(0)) + " -r '" +
                              inputs->projector_folder.string() + "' > /dev/null";
  rusage before{}, after{};
  ::getrusage(RUSAGE_CHILDREN, &before);
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("pellucid-cli failed");
  }
  ::getrusage(RUSAGE_CHILDREN, &after);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
  };
  const double cpu = seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) -
                     seconds(before.ru_stime);
  // The CPU column counts this process only; the CLI's own CPU time per run:
  state.counters["cli_cpu_ms"] = 1000 * cpu / static_cast<double>(state.iterations());
  state.counters["files"] = static_cast<double>(kFolderProjectors);
}
#endif

void BuildFolder(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  for (size_t i = 0; i < kFolderProjectors; ++i) {
    const ManyMovies small = BuildManyMovies(3, 0.67, 8 * 1024, 1000 + i);
    WriteFile(folder / ("game" + std::to_string(i) + ".exe"), small.bytes.data(),
              small.bytes.size());
  }
}

}  // namespace
}  // namespace pellucid::bench

int main(int argc, char** argv) {
  using namespace pellucid::bench;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  PrivateTempFolder folder;  // the scans' temporary movies land here too
  Inputs bench_inputs{BuildManyMovies(kMovies, 0.86, 24 * 1024, 0x5CA1E),
                      folder.path() / "collection.exe", folder.path() / "floor",
                      folder.path() / "projectors"};
  WriteFile(bench_inputs.file, bench_inputs.projector.bytes.data(),
            bench_inputs.projector.bytes.size());
  std::filesystem::create_directories(bench_inputs.floor_folder);
  BuildFolder(bench_inputs.projector_folder);
  inputs = &bench_inputs;
  size_t compressed = 0;
  for (const auto& movie : bench_inputs.projector.movies) compressed += movie.compressed;
  std::printf("projector: %zu bytes, %zu movies (%zu compressed); folder: %zu projectors\n",
              bench_inputs.projector.bytes.size(), bench_inputs.projector.movies.size(), compressed,
              kFolderProjectors);

  const auto unit = benchmark::kMillisecond;
  benchmark::RegisterBenchmark("OneThreadFloor", BM_OneThreadFloor)
      ->Unit(unit)
      ->MeasureProcessCPUTime()
      ->UseRealTime();
  benchmark::RegisterBenchmark("ScanProjector", BM_ScanProjector)
      ->MeasureProcessCPUTime()
      ->ArgName("workers")
      ->Arg(0)
      ->Arg(2)
      ->Unit(unit)
      ->UseRealTime();
#ifdef PELLUCID_CLI
  benchmark::RegisterBenchmark("CliFolder", BM_CliFolder)
      ->ArgName("j")
      ->Arg(1)
      ->Arg(2)
      ->Unit(unit)
      ->UseRealTime();
#endif

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::fflush(stdout);
  reporter.PrintRatio("ScanProjector/workers:0/process_time/real_time",
                      "OneThreadFloor/process_time/real_time");
  reporter.PrintRatio("ScanProjector/workers:2/process_time/real_time",
                      "OneThreadFloor/process_time/real_time");
  reporter.PrintRatio("CliFolder/j:2/real_time", "CliFolder/j:1/real_time");
  return 0;
}
