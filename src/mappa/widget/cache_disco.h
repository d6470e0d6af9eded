#pragma once
// The on-disk HTTP response cache of the tiles, shared by every layer. One file per URL,
// named from the URL's SHA-256 (never from the URL's text), holding the body with its
// validators and the time until which it is fresh. Files are replaced atomically; a file
// that cannot be read back whole is a miss. Every failure is silent: without a usable disk
// the map simply downloads again.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mappa_widget {

struct VoceCache {
  std::vector<std::uint8_t> corpo;
  std::string etag;
  std::string ultima_modifica;  // Last-Modified as received
  std::int64_t scadenza = 0;    // Unix seconds; fresh while now < scadenza
  // Seconds of freshness the server last gave (max-age less Age, or Expires less now); a
  // 304 without freshness of its own renews the entry for as long. -1: not known (entries
  // written before this was stored).
  std::int64_t durata = -1;
};

class CacheDisco {
 public:
  explicit CacheDisco(std::filesystem::path cartella);

  const std::filesystem::path& cartella() const { return cartella_; }
  std::filesystem::path percorso(std::string_view url) const;

  std::optional<VoceCache> leggi(std::string_view url) const;
  // False when the entry could not be written; the old file, if any, stays as it was.
  bool scrivi(std::string_view url, const VoceCache& voce) const;
  void rimuovi(std::string_view url) const;

 private:
  std::filesystem::path cartella_;
};

// What a response says about caching it.
struct Freschezza {
  bool salvabile = true;     // false for "no-store"
  std::int64_t scadenza = 0; // Unix seconds
};

// From the Cache-Control, Expires and Age header values (empty when absent) and the
// current time. max-age wins over Expires; "no-cache" or no information means stale at
// once, so the entry is revalidated before it is trusted again.
Freschezza freschezza_da_intestazioni(std::string_view cache_control, std::string_view expires,
                                      std::string_view age, std::int64_t adesso);

// The bytes of a cache file, and back; a file that is not exactly one entry of `url` is
// nothing.
std::vector<std::uint8_t> codifica_voce(std::string_view url, const VoceCache& voce);
std::optional<VoceCache> decodifica_voce(const std::vector<std::uint8_t>& file, std::string_view url);

std::string sha256_esadecimale(std::string_view testo);

}  // namespace mappa_widget
