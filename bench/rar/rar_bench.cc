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
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/rar/member_content.h"
#include "rar/rar_reader.h"
#include "tests/rar_writer/rar_writer.h"

namespace {

using pellucid::rar_bench::Bytes;
using pellucid::rar_bench::MemberContent;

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
    Bytes content = MemberContent(name, size);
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

// How the member is extracted.
enum class Call {
  kWalk,            // rar_extract_members_in_memory, as the import does (CRC-32 checked)
  kWalkWindowPath,  // the same with direct_output off: every byte staged in the window
  kByName,          // rar_extract_member_in_memory (no CRC-32 check)
};

// Extracts the member; compares it with the content when asked.
bool ExtractRar(const Fixture& fixture, Call call, bool compare = false) {
  rar_read_options options;
  options.direct_output = call != Call::kWalkWindowPath;
  if (call == Call::kByName) {
    unsigned char* data = nullptr;
    uint32_t size = 0;
    const bool good = rar_extract_member_in_memory(fixture.archive.data(), fixture.archive.size(),
                                                   &options, "member.swf", &data, &size) == 1 &&
                      size == fixture.content.size() &&
                      (!compare || std::memcmp(data, fixture.content.data(), size) == 0);
    std::free(data);
    return good;
  }
  Taken taken{&fixture, compare};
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
void BM_RarVersusInflate(benchmark::State& state, const char* name, Call call = Call::kWalk) {
  const Fixture& fixture = GetFixture(name, static_cast<size_t>(state.range(0)));
  if (fixture.content.empty()) {
    state.SkipWithError("movie fixture not found under " PELLUCID_FIXTURES_DIR "/swf");
    return;
  }
  Bytes out(fixture.content.size());
  if (!ExtractRar(fixture, call, true) || !Inflate(fixture, out)) {
    state.SkipWithError("round trip failed");
    return;
  }
  double rar_seconds = 0, zlib_seconds = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    ExtractRar(fixture, call);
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
BENCHMARK_CAPTURE(BM_RarVersusInflate, text_window_path, "text", Call::kWalkWindowPath)
    ->Arg(1258291)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);
BENCHMARK_CAPTURE(BM_RarVersusInflate, code_window_path, "code", Call::kWalkWindowPath)
    ->Arg(1258291)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

// The extraction by name, which checks no CRC-32: the decoding and its
// set-up alone.
BENCHMARK_CAPTURE(BM_RarVersusInflate, text_by_name, "text", Call::kByName)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_RarVersusInflate, code_by_name, "code", Call::kByName)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
