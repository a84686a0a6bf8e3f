/*
 * Computes SHA-256 through one OpenSSL digest context, which the constructor sets up, Update feeds
 * and Finish reads out.
 */
#include <openssl/evp.h>

#include <new>

#include "platform/sha256.h"

namespace pellucid {

struct Sha256::State {
  EVP_MD_CTX* context = nullptr;
  ~State() { EVP_MD_CTX_free(context); }
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
  state_->context = EVP_MD_CTX_new();
  // If this throws, state_ is already built, so its destructor still frees the context;
  // EVP_MD_CTX_free accepts null.
  if (state_->context == nullptr ||
      EVP_DigestInit_ex(state_->context, EVP_sha256(), nullptr) != 1) {
    throw std::bad_alloc();
  }
}

Sha256::~Sha256() = default;

void Sha256::Update(std::span<const uint8_t> bytes) {
  EVP_DigestUpdate(state_->context, bytes.data(), bytes.size());
}

std::array<uint8_t, 32> Sha256::Finish() {
  std::array<uint8_t, 32> digest{};
  unsigned size = 0;
  EVP_DigestFinal_ex(state_->context, digest.data(), &size);
  return digest;
}

}  // namespace pellucid
