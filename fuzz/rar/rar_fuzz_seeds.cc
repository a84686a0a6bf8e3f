// Writes seed archives for rar_fuzz into the folder named on the command
// line: small archives of every kind the test writer makes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/rar_writer/rar_writer.h"

namespace {

using pellucid::rar_writer::BuildArchiveFromMembers;
using pellucid::rar_writer::MemberInput;

// Repeatable text with no random source. Steps of 7 visit all 45 characters, and `i / 13` shifts
// the phase so the output does not simply repeat every 45 bytes: index 12 picks character 39,
// index 13 picks 2 instead of 1.
std::vector<uint8_t> Text(size_t size) {
  static const char kWords[] = "the quick brown fox jumps over the lazy dog; ";
  std::vector<uint8_t> out;
  for (size_t i = 0; out.size() < size; ++i) out.push_back(kWords[(i * 7 + i / 13) % 45]);
  return out;
}

// Interleaved sawtooth samples, each channel offset by its number. For two channels, i = 5 is
// frame 2 of channel 1: 128 + 120 / 17 + 1 = 136. With four channels the peak is 128 + 56 + 3 =
// 187, so the cast loses nothing. `channels` must not be zero.
std::vector<uint8_t> Wave(size_t size, int channels) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < size; ++i)
    out.push_back(static_cast<uint8_t>(128 + 60 * ((i / channels) % 17) / 17 + i % channels));
  return out;
}

// The folder must already exist, as fopen does not create it; a file that cannot be opened is
// skipped.
void Write(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen((folder + "/" + name).c_str(), "wb");
  if (file == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s SEED_FOLDER\n", argv[0]);
    return 2;
  }
  std::string folder = argv[1];
  std::vector<MemberInput> plain = {
      {"a.txt", Text(600)}, {"b.bin", Wave(300, 1)}, {"c.txt", Text(50), false}};
  Write(folder, "plain.rar", BuildArchiveFromMembers(plain, false));
  Write(folder, "solid.rar", BuildArchiveFromMembers(plain, true));
  // The last number of each entry repeats the channel count given to Wave, so change both
  // together.
  std::vector<MemberInput> audio = {{"mono.wav", Wave(400, 1), true, 1},
                                    {"stereo.wav", Wave(400, 2), true, 2},
                                    {"quad.wav", Wave(400, 4), true, 4}};
  Write(folder, "audio.rar", BuildArchiveFromMembers(audio, false));
  Write(folder, "audio-solid.rar", BuildArchiveFromMembers(audio, true));
  // Puts audio between two texts, so one archive switches kind both ways.
  Write(folder, "mixed-solid.rar",
        BuildArchiveFromMembers(
            {{"x.txt", Text(900)}, {"y.wav", Wave(500, 3), true, 3}, {"z.txt", Text(200)}}, true));
  Write(folder, "stored.rar", BuildArchiveFromMembers({{"s.txt", Text(100), false}}, false));
  return 0;
}
