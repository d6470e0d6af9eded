/*
 * Stores tile responses as binary files and works out from HTTP headers how long a response stays
 * fresh. Writing encodes an entry and replaces its file; reading loads the file and decodes it
 * against the same URL, and any mismatch gives nothing. The URL's hash chooses the file, and the
 * URL itself is repeated inside so that decoding can check it. Encoder and decoder must agree on
 * the field order: magic, URL, expiry, lifetime, ETag, last modification, body length, body.
 */
#include "mappa/widget/cache_disco.h"

#include "piattaforma/file.h"
#include "piattaforma/sha256.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace mappa_widget {
namespace fs = std::filesystem;

namespace {

// The first eight bytes tell the formats apart. Both magics have the same length, so
// decodifica_voce can start reading the fields at one offset for either.
constexpr std::array<char, 8> MAGIA = {'M', 'L', 'T', 'I', 'L', 'E', '2', '\n'};
// Entries of the first format have no lifetime; they are still read.
constexpr std::array<char, 8> MAGIA_1 = {'M', 'L', 'T', 'I', 'L', 'E', '1', '\n'};
// A tile larger than this on disk is not a tile: treat as corrupt rather than load it.
constexpr std::uint64_t CORPO_MASSIMO = 16u << 20;

// The low byte goes first whatever the machine's byte order: 0x01020304 is stored as 04 03 02 01.
// Lettore::uint reverses this.
void metti_u32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void metti_u64(std::vector<std::uint8_t>& b, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// The length goes before the bytes, so a text may hold any character and an empty one is just four
// zero bytes.
void metti_testo(std::vector<std::uint8_t>& b, std::string_view s) {
  metti_u32(b, static_cast<std::uint32_t>(s.size()));
  b.insert(b.end(), s.begin(), s.end());
}

// A cursor over the file's bytes. After the first short read ok stays false and later reads give
// zero or empty text, so the caller can read a run of fields and test ok once. It refers to the
// buffer without copying it, so the buffer must outlive it.
struct Lettore {
  const std::vector<std::uint8_t>& b;
  std::size_t pos = 0;
  bool ok = true;
  // Compares with what is left instead of computing pos + n, which a huge stored length could
  // overflow. The subtraction can't wrap, because pos moves only after a successful check.
  bool prendi(std::size_t n) {
    if (!ok || b.size() - pos < n) return ok = false;
    return true;
  }
  std::uint64_t uint(int byte) {
    if (!prendi(static_cast<std::size_t>(byte))) return 0;
    std::uint64_t v = 0;
    for (int i = 0; i < byte; ++i) v |= std::uint64_t{b[pos + i]} << (8 * i);
    pos += static_cast<std::size_t>(byte);
    return v;
  }
  std::string testo() {
    std::uint64_t n = uint(4);
    if (!prendi(n)) return {};
    std::string s(reinterpret_cast<const char*>(b.data() + pos), n);
    pos += n;
    return s;
  }
};

// Only a regular file counts: anything else (a FIFO, a device) is a miss at once.
std::optional<std::vector<std::uint8_t>> leggi_file(const fs::path& p) {
  // The limit is the largest body plus 4096 bytes for the magic, the URL, the times and the
  // validators.
  const piattaforma::Lettura l = piattaforma::leggi_file(p, CORPO_MASSIMO + 4096);
  const auto* letto = std::get_if<piattaforma::FileLetto>(&l);
  if (!letto) return std::nullopt;
  return std::vector<std::uint8_t>(letto->contenuto.begin(), letto->contenuto.end());
}

// Readers see either the old entry or the new one, never half of one.
bool scrivi_file_atomico(const fs::path& p, const std::vector<std::uint8_t>& dati) {
  // percorso puts entries in subfolders, and the one for this hash may not exist yet.
  if (piattaforma::crea_cartelle(p.parent_path()).fallito()) return false;
  fs::path vecchio = p;
  vecchio += ".tmp";
  const std::string_view contenuto(reinterpret_cast<const char*>(dati.data()), dati.size());
  return piattaforma::scrivi_atomico(p, contenuto, nullptr, vecchio).riuscito();
}

// The result is a view into the caller's text, so it is valid only as long as that text.
std::string_view spazi_via(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

bool uguale_senza_maiuscole(std::string_view a, std::string_view b) {
  // tolower is undefined for negative values, and a plain char may be negative, hence the casts.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Reads a non-negative count of seconds, bare or in quotes. The whole text must be the number:
// 3600 gives 3600, while 60s, -5 and an empty text give nothing.
std::optional<std::int64_t> secondi(std::string_view s) {
  s = spazi_via(s);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  std::int64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec == std::errc::result_out_of_range && !s.empty() && s.front() != '-')
    return std::int64_t{1} << 40;  // "practically forever"
  if (ec != std::errc() || p != s.data() + s.size() || v < 0) return std::nullopt;
  // The cap keeps later sums with the current time far from overflowing 64 bits.
  return std::min<std::int64_t>(v, std::int64_t{1} << 40);
}

}  // namespace

std::string sha256_esadecimale(std::string_view testo) {
  return piattaforma::sha256_esadecimale(piattaforma::sha256(testo));
}

CacheDisco::CacheDisco(fs::path cartella) : cartella_(std::move(cartella)) {}

// The path depends on the URL alone, so leggi, scrivi and rimuovi meet at the same file. A hash
// beginning with ab goes into the subfolder ab, under its full name.
fs::path CacheDisco::percorso(std::string_view url) const {
  const std::string h = sha256_esadecimale(url);
  // Two-character subfolders keep tens of thousands of tiles out of one directory.
  return cartella_ / h.substr(0, 2) / (h + ".tile");
}

std::optional<VoceCache> decodifica_voce(const std::vector<std::uint8_t>& b, std::string_view url) {
  if (b.size() < MAGIA.size()) return std::nullopt;
  // The size check above must come first, since these comparisons read eight bytes.
  const bool con_durata = std::equal(MAGIA.begin(), MAGIA.end(), b.begin());
  if (!con_durata && !std::equal(MAGIA_1.begin(), MAGIA_1.end(), b.begin())) return std::nullopt;
  Lettore l{b, MAGIA.size()};
  VoceCache v;
  const std::string url_salvato = l.testo();
  v.scadenza = static_cast<std::int64_t>(l.uint(8));
  // An entry of the first format has no such field, so nothing is consumed and durata keeps its
  // default of -1.
  if (con_durata) v.durata = static_cast<std::int64_t>(l.uint(8));
  v.etag = l.testo();
  v.ultima_modifica = l.testo();
  // The stored length must equal exactly the bytes left: with 1000 declared, both 999 and 1001
  // remaining bytes make the entry nothing. This catches cut files as well as trailing data.
  const std::uint64_t n = l.uint(8);
  // The URL is stored too: a file that belongs to another URL is a miss, not a wrong tile.
  if (!l.ok || url_salvato != url || n > CORPO_MASSIMO || b.size() - l.pos != n) return std::nullopt;
  v.corpo.assign(b.begin() + static_cast<std::ptrdiff_t>(l.pos), b.end());
  return v;
}

// The order of these writes is the file format. A change here needs the same change in
// decodifica_voce, and a new magic if existing files are to stay readable.
std::vector<std::uint8_t> codifica_voce(std::string_view url, const VoceCache& v) {
  std::vector<std::uint8_t> b(MAGIA.begin(), MAGIA.end());
  // Besides magic and contents there are 36 bytes: three text lengths of 4 and three numbers of 8.
  // The 40 covers them, so the buffer doesn't grow again.
  b.reserve(b.size() + url.size() + v.etag.size() + v.ultima_modifica.size() + v.corpo.size() + 40);
  metti_testo(b, url);
  // The casts keep the bit pattern, so a negative value such as a durata of -1 comes back
  // unchanged.
  metti_u64(b, static_cast<std::uint64_t>(v.scadenza));
  metti_u64(b, static_cast<std::uint64_t>(v.durata));
  metti_testo(b, v.etag);
  metti_testo(b, v.ultima_modifica);
  metti_u64(b, v.corpo.size());
  b.insert(b.end(), v.corpo.begin(), v.corpo.end());
  return b;
}

std::optional<VoceCache> CacheDisco::leggi(std::string_view url) const {
  auto b = leggi_file(percorso(url));
  if (!b) return std::nullopt;
  return decodifica_voce(*b, url);
}

bool CacheDisco::scrivi(std::string_view url, const VoceCache& v) const {
  // The decoder refuses bodies above this size, so such a file would take up space and still be a
  // miss.
  if (v.corpo.size() > CORPO_MASSIMO) return false;
  return scrivi_file_atomico(percorso(url), codifica_voce(url, v));
}

void CacheDisco::rimuovi(std::string_view url) const {
  std::error_code ec;
  // With an error code the call doesn't throw on a file system error, and a file that is already
  // gone is no error.
  fs::remove(percorso(url), ec);
}

Freschezza freschezza_da_intestazioni(std::string_view cache_control, std::string_view expires,
                                      std::string_view age, std::int64_t adesso) {
  Freschezza f;
  // Expiry starts at now, which counts as stale, so each early or failed path below leaves the
  // entry to be revalidated.
  f.scadenza = adesso;
  std::optional<std::int64_t> max_age;
  bool no_cache = false;
  std::string_view resto = cache_control;
  // Takes one comma-separated directive per turn. Without a further comma the rest becomes empty
  // and the loop ends.
  while (!resto.empty()) {
    const auto virgola = resto.find(',');
    std::string_view voce = spazi_via(resto.substr(0, virgola));
    resto = virgola == std::string_view::npos ? std::string_view{} : resto.substr(virgola + 1);
    const auto uguale = voce.find('=');
    std::string_view nome = spazi_via(voce.substr(0, uguale));
    std::string_view valore = uguale == std::string_view::npos ? std::string_view{} : voce.substr(uguale + 1);
    // Names match in any case and unknown directives are skipped. A max-age that doesn't parse
    // leaves max_age empty, so Expires gets its turn.
    if (uguale_senza_maiuscole(nome, "no-store")) f.salvabile = false;
    else if (uguale_senza_maiuscole(nome, "no-cache")) no_cache = true;
    else if (uguale_senza_maiuscole(nome, "max-age")) max_age = secondi(valore);
  }
  // Tested after the loop, so no-cache beats max-age in whichever order they came.
  if (no_cache) return f;
  const std::int64_t eta = secondi(age).value_or(0);
  if (max_age) {
    // With now 1000, max-age 600 and Age 100 the entry expires at 1500. An Age beyond max-age
    // gives now, not a time in the past.
    f.scadenza = adesso + std::max<std::int64_t>(0, *max_age - eta);
    return f;
  }
  expires = spazi_via(expires);
  if (!expires.empty()) {
    // curl_getdate needs a terminated string, which a view doesn't guarantee.
    const std::string e(expires);
    const time_t t = curl_getdate(e.c_str(), nullptr);
    // An invalid Expires (often "0") means already expired.
    if (t > 0) f.scadenza = std::max<std::int64_t>(adesso, static_cast<std::int64_t>(t) - eta);
  }
  return f;
}

}  // namespace mappa_widget
