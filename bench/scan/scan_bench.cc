// Throughput of the projector scan on a 64 MiB synthetic projector, next to
// a plain memchr pass over the same bytes as the yardstick.
//
//   ScanProjector      the whole scan of the file: reading it, the signature
//                      search, header reading, writing the temporary movies
//   ReadAndMemchr      the floor of that: reading the file into memory and
//                      one memchr pass over it
//   SignatureSearch    the search (FindSignatureCandidates + ParseSwfHeader
//                      on every candidate) over the bytes in memory, for
//                      the "FWS" and "CWS" movies
//   CandidateSearch    FindSignatureCandidates alone: the one pass that
//                      collects the "FWS" and "CWS" positions
//   SearchWithLzma     the same search collecting "ZWS" too, each "ZWS"
//                      candidate read by ParseLzmaMovie: what the LZMA pass
//                      costs a projector without LZMA movies (its "ZWS" are
//                      those random bytes hold by chance)
//   MemchrPass         one memchr pass counting the 'W' bytes
//   SearchOneByOne     the former search: FindSignature from each candidate,
//                      once for "FWS", once for "CWS"
//
// After the runs, main prints the ratios: the scan over its floor, the
// searches over the memchr pass (below 1.0: faster than memchr), and the
// search with the LZMA pass over the search without it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include "bench/common/ratio_reporter.h"
#include "bench/scan/private_temp_folder.h"
#include "bench/scan/synthetic_projector.h"
#include "core/lzma_movie.h"
#include "core/movie_list.h"
#include "core/projector_import.h"
#include "core/signature_search.h"
#include "core/swf_header.h"

namespace pellucid::bench {
namespace {

constexpr size_t kProjectorSize = size_t{64} << 20;
constexpr uint64_t kSeed = 0x5EED2024;

struct BenchInput {
  SyntheticProjector projector;
  std::filesystem::path file;
};

const BenchInput* input = nullptr;

size_t CountAccepted(const uint8_t* begin, const uint8_t* end,
                     const std::vector<uint32_t>& offsets) {
  const auto image_size = static_cast<uint32_t>(end - begin);
  size_t accepted = 0;
  for (const uint32_t offset : offsets) {
    embed_headinf record;
    MovieBytes bytes;
    if (ParseSwfHeader(begin + offset, end, image_size, record, bytes)) ++accepted;
  }
  return accepted;
}

size_t CountAcceptedOneByOne(const uint8_t* begin, const uint8_t* end, const char* signature) {
  const auto image_size = static_cast<uint32_t>(end - begin);
  size_t accepted = 0;
  for (const uint8_t* candidate = FindSignature(begin, signature, end); candidate;
       candidate = FindSignature(candidate + 3, signature, end)) {
    embed_headinf record;
    MovieBytes bytes;
    if (ParseSwfHeader(candidate, end, image_size, record, bytes)) ++accepted;
  }
  return accepted;
}

size_t CountByte(const uint8_t* begin, const uint8_t* end, uint8_t value) {
  size_t count = 0;
  for (const uint8_t* p = begin; p < end; ++p) {
    p = static_cast<const uint8_t*>(std::memchr(p, value, static_cast<size_t>(end - p)));
    if (p == nullptr) break;
    ++count;
  }
  return count;
}

void SetThroughput(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(input->projector.bytes.size()));
}

void BM_ScanProjector(benchmark::State& state) {
  MovieList list;
  for (auto _ : state) {
    list = ImportProjector(input->file, ImportOptions()).movies;
    state.PauseTiming();
    state.counters["movies"] = static_cast<double>(list.size());
    list.clear();
    state.ResumeTiming();
  }
  SetThroughput(state);
}

void BM_ReadAndMemchr(benchmark::State& state) {
  size_t letters = 0;
  for (auto _ : state) {
    std::ifstream in(input->file, std::ios::binary);
    in.seekg(0, std::ios::end);
    const auto size = static_cast<size_t>(in.tellg());
    in.seekg(0);
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
    in.read(reinterpret_cast<char*>(bytes.get()), static_cast<std::streamsize>(size));
    letters = CountByte(bytes.get(), bytes.get() + size, 'W');
    benchmark::DoNotOptimize(letters);
  }
  SetThroughput(state);
}

void BM_SignatureSearch(benchmark::State& state) {
  const uint8_t* begin = input->projector.bytes.data();
  const uint8_t* end = begin + input->projector.bytes.size();
  size_t movies = 0;
  for (auto _ : state) {
    const auto candidates = FindSignatureCandidates(begin, end, "FC");
    movies = CountAccepted(begin, end, candidates[0]) + CountAccepted(begin, end, candidates[1]);
    benchmark::DoNotOptimize(movies);
  }
  state.counters["movies"] = static_cast<double>(movies);
  SetThroughput(state);
}

void BM_CandidateSearch(benchmark::State& state) {
  const uint8_t* begin = input->projector.bytes.data();
  const uint8_t* end = begin + input->projector.bytes.size();
  for (auto _ : state) {
    const auto candidates = FindSignatureCandidates(begin, end, "FC");
    benchmark::DoNotOptimize(candidates.data());
  }
  SetThroughput(state);
}

void BM_SearchWithLzma(benchmark::State& state) {
  const uint8_t* begin = input->projector.bytes.data();
  const uint8_t* end = begin + input->projector.bytes.size();
  const auto image_size = static_cast<uint32_t>(end - begin);
  size_t movies = 0, lzma_candidates = 0;
  for (auto _ : state) {
    const auto candidates = FindSignatureCandidates(begin, end, "FCZ");
    movies = CountAccepted(begin, end, candidates[0]) + CountAccepted(begin, end, candidates[1]);
    for (const uint32_t offset : candidates[2]) {
      embed_headinf record;
      if (ParseLzmaMovie(begin + offset, end, image_size, record)) ++movies;
    }
    lzma_candidates = candidates[2].size();
    benchmark::DoNotOptimize(movies);
  }
  state.counters["movies"] = static_cast<double>(movies);
  state.counters["zws"] = static_cast<double>(lzma_candidates);
  SetThroughput(state);
}

void BM_SearchOneByOne(benchmark::State& state) {
  const uint8_t* begin = input->projector.bytes.data();
  const uint8_t* end = begin + input->projector.bytes.size();
  size_t movies = 0;
  for (auto _ : state) {
    movies = CountAcceptedOneByOne(begin, end, "FWS") + CountAcceptedOneByOne(begin, end, "CWS");
    benchmark::DoNotOptimize(movies);
  }
  state.counters["movies"] = static_cast<double>(movies);
  SetThroughput(state);
}

void BM_MemchrPass(benchmark::State& state) {
  const uint8_t* begin = input->projector.bytes.data();
  const uint8_t* end = begin + input->projector.bytes.size();
  size_t letters = 0;
  for (auto _ : state) {
    letters = CountByte(begin, end, 'W');
    benchmark::DoNotOptimize(letters);
  }
  state.counters["letters"] = static_cast<double>(letters);
  SetThroughput(state);
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace
}  // namespace pellucid::bench

int main(int argc, char** argv) {
  using namespace pellucid::bench;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  PrivateTempFolder folder;  // the scan's temporary movies land here too
  BenchInput bench_input{BuildSyntheticProjector(kProjectorSize, kSeed),
                         folder.path() / "projector.exe"};
  WriteFile(bench_input.file, bench_input.projector.bytes);
  input = &bench_input;
  std::printf("synthetic projector: %zu bytes, %zu real movies, %zu false signature hits\n",
              bench_input.projector.bytes.size(), bench_input.projector.real_movies,
              bench_input.projector.false_hits);

  for (const auto& [name, function] :
       std::initializer_list<std::pair<const char*, void (*)(benchmark::State&)>>{
           {"ScanProjector", BM_ScanProjector},
           {"ReadAndMemchr", BM_ReadAndMemchr},
           {"SignatureSearch", BM_SignatureSearch},
           {"CandidateSearch", BM_CandidateSearch},
           {"SearchWithLzma", BM_SearchWithLzma},
           {"SearchOneByOne", BM_SearchOneByOne},
           {"MemchrPass", BM_MemchrPass}}) {
    benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->UseRealTime();
  }

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::fflush(stdout);
  reporter.PrintRatio("ScanProjector", "ReadAndMemchr");
  reporter.PrintRatio("SignatureSearch", "MemchrPass");
  reporter.PrintRatio("CandidateSearch", "MemchrPass");
  reporter.PrintRatio("SearchOneByOne", "MemchrPass");
  reporter.PrintRatio("SearchWithLzma", "SignatureSearch");
  return 0;
}
