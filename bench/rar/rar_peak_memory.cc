// Peak memory of one extraction: builds an archive of one member (content
// and size as given), then measures how far the process's resident set
// rises above where it stood while rar_extract_members_in_memory extracts
// the member, against the budget of member size + window + 1 MiB.
//
//   rar_peak_memory text|code|movie SIZE_BYTES
//
// The peak is reset through /proc/self/clear_refs (Linux), so the archive's
// construction does not count.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "bench/rar/member_content.h"
#include "rar/rar_reader.h"
#include "tests/rar_writer/rar_writer.h"

namespace {

// A field of /proc/self/status in KiB (VmRSS, VmHWM), or -1.
long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
      return std::strtol(line.c_str() + length + 1, nullptr, 10);
  }
  return -1;
}

bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  return static_cast<bool>(clear.flush());
}

struct Outcome {
  uint32_t size = 0;
  int outcome = -1;
};

int ChooseAll(const rar_member_entry*, unsigned, void*) {
  return RAR_EXTRACT_MEMBER;
}

int Take(const rar_walked_member* member, void* context) {
  *static_cast<Outcome*>(context) = {member->size, member->outcome};
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s text|code|movie SIZE_BYTES\n", argv[0]);
    return 2;
  }
  const size_t size = std::strtoul(argv[2], nullptr, 10);
  std::vector<uint8_t> archive;
  {
    const auto content = pellucid::rar_bench::MemberContent(argv[1], size);
    if (content.size() != size) {
      std::fprintf(stderr, "no content\n");
      return 1;
    }
    archive = pellucid::rar_writer::BuildArchiveFromMembers({{"member.swf", content}}, false);
  }
  malloc_trim(0);
  const long before = StatusKiB("VmRSS");
  if (!ResetPeak()) {
    std::fprintf(stderr, "cannot reset the peak resident set\n");
    return 1;
  }
  Outcome outcome;
  rar_extract_members_in_memory(archive.data(), archive.size(), nullptr, &ChooseAll, &Take,
                                &outcome);
  const long peak = StatusKiB("VmHWM");
  const long budget = static_cast<long>(size / 1024) + 1024 + 1024;
  std::printf("%s %zu bytes: outcome %d, %u bytes; peak %ld KiB above %ld KiB; budget %ld KiB\n",
              argv[1], size, outcome.outcome, outcome.size, peak - before, before, budget);
  return outcome.outcome == RAR_MEMBER_SOUND && peak - before <= budget ? 0 : 1;
}
