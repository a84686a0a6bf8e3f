// SHA-256 digests, from the system's own cryptography (libcrypto on POSIX,
// BCrypt on Windows).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace pellucid {

class Sha256 {
 public:
  Sha256();  // raises std::bad_alloc when the system gives no hash object
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(std::span<const uint8_t> bytes);
  // The digest of everything given; the object is spent afterwards.
  std::array<uint8_t, 32> Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace pellucid
