/*
 * Computes SHA-256 digests through the system's crypto library, with one implementation of the
 * class for Windows and one for other systems. The constructor opens the hash state, aggiungi
 * feeds it any number of pieces in order, and fine ends the computation. sha256 runs that sequence
 * on data held in one piece.
 */
#include "piattaforma/sha256.h"

#ifdef _WIN32
#include <windows.h>
#include <bcrypt.h>
#else
#include <openssl/evp.h>
#endif

#include <new>

namespace piattaforma {

#ifdef _WIN32

Sha256::Sha256() {
  BCRYPT_ALG_HANDLE alg = nullptr;
  BCRYPT_HASH_HANDLE h = nullptr;
  if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0) throw std::bad_alloc();
  if (BCryptCreateHash(alg, &h, nullptr, 0, nullptr, 0, 0) < 0) {
    // A constructor that throws gets no destructor call, so the provider is closed by hand.
    BCryptCloseAlgorithmProvider(alg, 0);
    throw std::bad_alloc();
  }
  alg_ = alg;
  ctx_ = h;
}

Sha256::~Sha256() {
  // The hash goes before the provider it was created from.
  if (ctx_) BCryptDestroyHash(static_cast<BCRYPT_HASH_HANDLE>(ctx_));
  if (alg_) BCryptCloseAlgorithmProvider(static_cast<BCRYPT_ALG_HANDLE>(alg_), 0);
}

void Sha256::aggiungi(const void* dati, std::size_t n) {
  auto* p = static_cast<const unsigned char*>(dati);
  while (n > 0) {
    // BCrypt takes a 32-bit length, so larger input is split: 2.5 GiB goes in as 1, 1 and 0.5 GiB,
    // with the same digest as one piece.
    const ULONG parte = n > 0x40000000u ? 0x40000000u : static_cast<ULONG>(n);
    BCryptHashData(static_cast<BCRYPT_HASH_HANDLE>(ctx_), const_cast<PUCHAR>(p), parte, 0);
    p += parte;
    n -= parte;
  }
}

std::array<std::uint8_t, 32> Sha256::fine() {
  std::array<std::uint8_t, 32> d{};
  BCryptFinishHash(static_cast<BCRYPT_HASH_HANDLE>(ctx_), d.data(), static_cast<ULONG>(d.size()), 0);
  return d;
}

#else

Sha256::Sha256() : ctx_(EVP_MD_CTX_new()) {
  if (!ctx_) throw std::bad_alloc();
  EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(ctx_), EVP_sha256(), nullptr);
}

Sha256::~Sha256() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(ctx_)); }

void Sha256::aggiungi(const void* dati, std::size_t n) {
  EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(ctx_), dati, n);
}

std::array<std::uint8_t, 32> Sha256::fine() {
  std::array<std::uint8_t, 32> d{};
  unsigned int n = 0;
  EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(ctx_), d.data(), &n);
  return d;
}

#endif

std::array<std::uint8_t, 32> sha256(std::string_view dati) {
  Sha256 h;
  h.aggiungi(dati.data(), dati.size());
  return h.fine();
}

std::string sha256_esadecimale(const std::array<std::uint8_t, 32>& digest) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::string s;
  s.reserve(64);
  for (const std::uint8_t b : digest) {
    // High half first: 0xA7 gives "a7".
    s.push_back(HEX[b >> 4]);
    s.push_back(HEX[b & 15]);
  }
  return s;
}

}  // namespace piattaforma
