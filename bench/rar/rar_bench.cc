// Decoding speed of the RAR 2.0 decoder against zlib's inflate on the same
// content (compressed by zlib at level 6), in MB/s of output. The "ratio"
// counter is ours divided by zlib's: 1.0 or more means at least as fast.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "rar/rar_reader.h"
#include "tests/rar_writer/rar_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kContentSize = 8u << 20;

uint32_t Next(uint32_t& seed) {
  return seed = seed * 1664525u + 1013904223u;
}

// Words from a vocabulary of a few hundred, in lines: compresses like prose.
Bytes TextContent() {
  std::vector<std::string> words;
  uint32_t seed = 1;
  for (int i = 0; i < 400; ++i) {
    std::string word;
    for (uint32_t n = 2 + Next(seed) % 8; n > 0; --n)
      word += static_cast<char>('a' + Next(seed) % 26);
    words.push_back(word);
  }
  Bytes out;
  while (out.size() < kContentSize) {
    // Skewed choice: a few words are common.
    uint32_t r = Next(seed) >> 16;
    const std::string& word = words[(r * r) % 400 * (r & 1) + (r >> 8) % 40 * !(r & 1)];
    out.insert(out.end(), word.begin(), word.end());
    out.push_back(Next(seed) % 12 == 0 ? '\n' : ' ');
  }
  out.resize(kContentSize);
  return out;
}

// Fixed-size records of small counters, flags and some noise: like program data.
Bytes BinaryContent() {
  Bytes out;
  uint32_t seed = 2;
  for (uint32_t record = 0; out.size() < kContentSize; ++record) {
    uint32_t fields[6] = {record,      record * 3 + 17,          Next(seed) % 16,
                          0x40000000u, (Next(seed) >> 8) % 1000, Next(seed)};
    for (uint32_t field : fields)
      for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(field >> (8 * b)));
  }
  out.resize(kContentSize);
  return out;
}

struct Fixture {
  Bytes content;
  Bytes archive;
  Bytes deflated;
};

Fixture MakeFixture(const Bytes& content) {
  Fixture fixture;
  fixture.content = content;
  fixture.archive = pellucid::rar_writer::BuildArchiveFromMembers({{"member", content}}, false);
  uLongf size = compressBound(content.size());
  fixture.deflated.resize(size);
  compress2(fixture.deflated.data(), &size, content.data(), content.size(), 6);
  fixture.deflated.resize(size);
  return fixture;
}

const Fixture& GetFixture(const std::string& name) {
  static std::map<std::string, Fixture> fixtures;
  auto it = fixtures.find(name);
  if (it == fixtures.end()) {
    Bytes content = name == "text" ? TextContent() : BinaryContent();
    it = fixtures.emplace(name, MakeFixture(content)).first;
  }
  return it->second;
}

// Extracts the member from the archive in memory; compares it with the
// content when asked.
bool DecodeRar(const Fixture& fixture, bool compare = false, const rar_read_options& options = {}) {
  unsigned char* data = nullptr;
  uint32_t size = 0;
  int result = rar_extract_member_in_memory(fixture.archive.data(), fixture.archive.size(),
                                            &options, "member", &data, &size);
  bool good = result == 1 && size == fixture.content.size() &&
              (!compare || std::memcmp(data, fixture.content.data(), size) == 0);
  std::free(data);
  return good;
}

bool Inflate(const Fixture& fixture, Bytes& out) {
  uLongf size = out.size();
  return uncompress(out.data(), &size, fixture.deflated.data(), fixture.deflated.size()) == Z_OK &&
         size == fixture.content.size();
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Both decoders in every iteration; their speeds and the ratio as counters.
void BM_RarVersusInflate(benchmark::State& state, const char* name) {
  const Fixture& fixture = GetFixture(name);
  Bytes out(fixture.content.size());
  if (!DecodeRar(fixture, true) || !Inflate(fixture, out)) {
    state.SkipWithError("round trip failed");
    return;
  }
  double rar_seconds = 0, zlib_seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    DecodeRar(fixture);
    auto middle = std::chrono::steady_clock::now();
    Inflate(fixture, out);
    auto end = std::chrono::steady_clock::now();
    rar_seconds += Seconds(middle - start);
    zlib_seconds += Seconds(end - middle);
  }
  double megabytes = static_cast<double>(fixture.content.size()) * state.iterations() / 1e6;
  state.counters["rar_MB/s"] = megabytes / rar_seconds;
  state.counters["zlib_MB/s"] = megabytes / zlib_seconds;
  state.counters["ratio"] = zlib_seconds / rar_seconds;
  state.counters["zlib_packed_KiB"] = static_cast<double>(fixture.deflated.size()) / 1024;
}

void BM_RarDecode(benchmark::State& state, const char* name, const rar_read_options& options = {}) {
  const Fixture& fixture = GetFixture(name);
  for (auto _ : state) benchmark::DoNotOptimize(DecodeRar(fixture, false, options));
  state.SetBytesProcessed(static_cast<int64_t>(fixture.content.size()) * state.iterations());
}

void BM_ZlibInflate(benchmark::State& state, const char* name) {
  const Fixture& fixture = GetFixture(name);
  Bytes out(fixture.content.size());
  for (auto _ : state) benchmark::DoNotOptimize(Inflate(fixture, out));
  state.SetBytesProcessed(static_cast<int64_t>(fixture.content.size()) * state.iterations());
}

// The window path alone (no direct decoding into the output), for comparison.
void BM_RarDecodeViaWindow(benchmark::State& state, const char* name) {
  rar_read_options options;
  options.direct_output = false;
  BM_RarDecode(state, name, options);
}

BENCHMARK_CAPTURE(BM_RarVersusInflate, text, "text")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_RarVersusInflate, binary, "binary")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_RarDecode, text, "text")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZlibInflate, text, "text")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RarDecode, binary, "binary")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZlibInflate, binary, "binary")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RarDecodeViaWindow, text, "text")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RarDecodeViaWindow, binary, "binary")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
