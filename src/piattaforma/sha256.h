#pragma once
// SHA-256 over pieces: OpenSSL's EVP on Linux, BCrypt on Windows.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace piattaforma {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  void aggiungi(const void* dati, std::size_t n);
  // The digest; the object is spent afterwards.
  std::array<std::uint8_t, 32> fine();

 private:
  void* ctx_ = nullptr;
#ifdef _WIN32
  void* alg_ = nullptr;
#endif
};

std::array<std::uint8_t, 32> sha256(std::string_view dati);

// 64 lower-case hexadecimal digits.
std::string sha256_esadecimale(const std::array<std::uint8_t, 32>& digest);

}  // namespace piattaforma
