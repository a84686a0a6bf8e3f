#include "bench/rar/member_content.h"

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace pellucid::rar_bench {
namespace {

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

}  // namespace

Bytes MemberContent(const std::string& name, size_t size) {
  if (name == "text") return TextContent(size);
  if (name == "code") return CodeContent(size);
  return MovieContent(size);
}

}  // namespace pellucid::rar_bench
