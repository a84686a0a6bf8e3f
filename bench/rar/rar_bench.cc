// Extraction speed of the RAR reader against zlib's inflate on the same
// content (compressed by zlib at level 6), in MB/s of output, at the member
// sizes movies have. Our side is the call the import makes,
// rar_extract_members_in_memory on an archive of one member, with all its
// set-up (state, window, output buffer); zlib inflates into a buffer
// allocated once. Both are timed in the thread's CPU time. The "ratio"
// counter is ours divided by zlib's: 1.0 or more means at least as fast.
#include <benchmark/benchmark.h>
#include <time.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "rar/rar_reader.h"
#include "tests/rar_writer/rar_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t Next(uint32_t& seed) {
  return seed = seed * 1664525u + 1013904223u;
}

// Words from a vocabulary of a few hundred, in lines: compresses like prose.
Bytes TextContent(size_t size) {
  std::vector<std::string> words;
  uint32_t seed = 1;
  for (int i = 0; i < 400; ++i) {
    std::string word;
    for (uint32_t n = 2 + Next(seed) % 8; n > 0; --n)
      word += static_cast<char>('a' + Next(seed) % 26);
    words.push_back(word);
  }
  Bytes out;
  while (out.size() < size) {
    // Skewed choice: a few words are common.
    uint32_t r = Next(seed) >> 16;
    const std::string& word = words[(r * r) % 400 * (r & 1) + (r >> 8) % 40 * !(r & 1)];
    out.insert(out.end(), word.begin(), word.end());
    out.push_back(Next(seed) % 12 == 0 ? '\n' : ' ');
  }
  out.resize(size);
  return out;
}

// Instruction-like bytes: functions of common x86-64 instruction shapes
// (prologue, moves with small frame offsets, calls and jumps with varying
// 32-bit displacements, immediates, returns, padding to 16 bytes), which
// compress about as well as real program code.
Bytes CodeContent(size_t size) {
  static const std::vector<Bytes> kShapes = {
      {0x48, 0x8B, 0x45},  // mov rax, [rbp+d8]
      {0x48, 0x89, 0x45},  // mov [rbp+d8], rax
      {0x8B, 0x55},        // mov edx, [rbp+d8]
      {0x48, 0x83, 0xEC},  // sub rsp, i8
      {0x83, 0x7D},        // cmp dword [rbp+d8], ...
      {0x74},              // je r8
      {0x75},              // jne r8
      {0x48, 0x8D, 0x3D},  // lea rdi, [rip+d32]
      {0xE8},              // call r32
      {0x0F, 0x84},        // je r32
      {0xB8},              // mov eax, i32
      {0x89, 0xC7},        // mov edi, eax
      {0x48, 0x89, 0xDF},  // mov rdi, rbx
      {0x31, 0xC0},        // xor eax, eax
  };
  // Operand bytes each shape takes: d8/i8 = 1, r32/d32/i32 = 4.
  static const int kOperand[] = {1, 1, 1, 1, 2, 1, 1, 4, 4, 4, 4, 0, 0, 0};
  Bytes out;
  uint32_t seed = 3;
  while (out.size() < size) {
    for (uint8_t b : {0x55, 0x48, 0x89, 0xE5, 0x53}) out.push_back(b);  // prologue
    const uint32_t count = 4 + Next(seed) % 40;
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t r = Next(seed) >> 8;
      const size_t shape = (r % 64 < 40 ? r % 5 : r % kShapes.size());
      out.insert(out.end(), kShapes[shape].begin(), kShapes[shape].end());
      const uint32_t operand =
          kOperand[shape] == 4 && shape != 10
              ? static_cast<uint32_t>(-static_cast<int32_t>(out.size() % 65536))
              : (Next(seed) >> 20) % 64 * 8;
      for (int b = 0; b < (kOperand[shape] == 2 ? 1 : kOperand[shape]); ++b)
        out.push_back(static_cast<uint8_t>(operand >> (8 * b)));
      if (kOperand[shape] == 2) out.push_back(static_cast<uint8_t>(Next(seed) >> 29));
    }
    for (uint8_t b : {0x5B, 0x5D, 0xC3}) out.push_back(b);  // epilogue
    while (out.size() % 16 != 0) out.push_back(0xCC);
  }
  out.resize(size);
  return out;
}

// The inflated body of a real compressed movie, repeated to the size (its
// header's 8 bytes in front, as the movie's uncompressed form has them).
// Empty when the fixture is absent.
Bytes MovieContent(size_t size) {
  const std::string path =
      std::string(PELLUCID_FIXTURES_DIR) + "/swf/trace_getvariable-exhaustive-8.swf";
  std::ifstream file(path, std::ios::binary);
  const Bytes movie{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (movie.size() < 8 || movie[0] != 'C') return {};
  uLongf body_size = movie[4] | movie[5] << 8 | movie[6] << 16 | uLongf{movie[7]} << 24;
  Bytes body(body_size);
  if (uncompress(body.data() + 8, &body_size, movie.data() + 8, movie.size() - 8) != Z_OK ||
      body_size + 8 > body.size())
    return {};
  std::memcpy(body.data(), movie.data(), 8);
  body[0] = 'F';
  body.resize(body_size + 8);
  Bytes out;
  while (out.size() < size) out.insert(out.end(), body.begin(), body.end());
  out.resize(size);
  return out;
}

struct Fixture {
  Bytes content;
  Bytes archive;
  Bytes deflated;
};

Fixture MakeFixture(Bytes content) {
  Fixture fixture;
  fixture.content = std::move(content);
  fixture.archive =
      pellucid::rar_writer::BuildArchiveFromMembers({{"member.swf", fixture.content}}, false);
  uLongf size = compressBound(fixture.content.size());
  fixture.deflated.resize(size);
  compress2(fixture.deflated.data(), &size, fixture.content.data(), fixture.content.size(), 6);
  fixture.deflated.resize(size);
  return fixture;
}

const Fixture& GetFixture(const std::string& name, size_t size) {
  static std::map<std::pair<std::string, size_t>, Fixture> fixtures;
  auto it = fixtures.find({name, size});
  if (it == fixtures.end()) {
    Bytes content = name == "text"   ? TextContent(size)
                    : name == "code" ? CodeContent(size)
                                     : MovieContent(size);
    it = fixtures.emplace(std::pair{name, size}, MakeFixture(std::move(content))).first;
  }
  return it->second;
}

// What the walk hands over for the one member.
struct Taken {
  const Fixture* fixture;
  bool compare;
  bool good = false;
};

int ChooseAll(const rar_member_entry*, unsigned, void*) {
  return RAR_EXTRACT_MEMBER;
}

int Take(const rar_walked_member* member, void* context) {
  auto& taken = *static_cast<Taken*>(context);
  const Bytes& content = taken.fixture->content;
  taken.good = member->outcome == RAR_MEMBER_SOUND && member->size == content.size() &&
               (!taken.compare || std::memcmp(member->data, content.data(), content.size()) == 0);
  return 1;
}

// Extracts the member as the import does; compares it with the content when asked.
bool ExtractRar(const Fixture& fixture, bool compare = false, bool direct = true) {
  Taken taken{&fixture, compare};
  rar_read_options options;
  options.direct_output = direct;
  rar_extract_members_in_memory(fixture.archive.data(), fixture.archive.size(), &options,
                                &ChooseAll, &Take, &taken);
  return taken.good;
}

bool Inflate(const Fixture& fixture, Bytes& out) {
  uLongf size = out.size();
  return uncompress(out.data(), &size, fixture.deflated.data(), fixture.deflated.size()) == Z_OK &&
         size == fixture.content.size();
}

// The thread's CPU time: on a machine shared with other work, time spent
// waiting for a core counts for neither decoder.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Both decoders in every iteration; their speeds and the ratio as counters.
void BM_RarVersusInflate(benchmark::State& state, const char* name, bool direct = true) {
  const Fixture& fixture = GetFixture(name, static_cast<size_t>(state.range(0)));
  if (fixture.content.empty()) {
    state.SkipWithError("movie fixture not found under " PELLUCID_FIXTURES_DIR "/swf");
    return;
  }
  Bytes out(fixture.content.size());
  if (!ExtractRar(fixture, true, direct) || !Inflate(fixture, out)) {
    state.SkipWithError("round trip failed");
    return;
  }
  double rar_seconds = 0, zlib_seconds = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    ExtractRar(fixture, false, direct);
    const double middle = ThreadSeconds();
    Inflate(fixture, out);
    const double end = ThreadSeconds();
    rar_seconds += middle - start;
    zlib_seconds += end - middle;
  }
  double megabytes = static_cast<double>(fixture.content.size()) * state.iterations() / 1e6;
  state.counters["rar_MB/s"] = megabytes / rar_seconds;
  state.counters["zlib_MB/s"] = megabytes / zlib_seconds;
  state.counters["ratio"] = zlib_seconds / rar_seconds;
  state.counters["rar_packed_KiB"] = static_cast<double>(fixture.archive.size()) / 1024;
  state.counters["zlib_packed_KiB"] = static_cast<double>(fixture.deflated.size()) / 1024;
}

// The member sizes: 256 KiB, 1.2 MiB and 8 MiB.
void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(256 << 10)->Arg(1258291)->Arg(8 << 20);
  b->Unit(benchmark::kMillisecond)->MinTime(0.5);
}

BENCHMARK_CAPTURE(BM_RarVersusInflate, text, "text")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_RarVersusInflate, code, "code")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_RarVersusInflate, movie, "movie")->Apply(Sizes);

// The window path alone (no direct decoding into the output), for comparison.
BENCHMARK_CAPTURE(BM_RarVersusInflate, text_window_path, "text", false)
    ->Arg(1258291)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);
BENCHMARK_CAPTURE(BM_RarVersusInflate, code_window_path, "code", false)
    ->Arg(1258291)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

}  // namespace

BENCHMARK_MAIN();
