/*
 * Feeds the same bytes to three independent parts of the map cache and aborts when a rule breaks.
 * They are read first as a cache entry, then as header texts split at bars, and finally as three
 * doubles for the projection.
 */
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "mappa/widget/cache_disco.h"
#include "mappa/widget/proiezione.h"

using namespace mappa_widget;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
  const std::vector<std::uint8_t> file(dati, dati + n);
  const std::string url = "http://t/1/2/3.png";
  if (auto v = decodifica_voce(file, url)) {
    // Whatever parses is written in the current format, which reads back to the same bytes;
    // an entry already in the current format is written back byte for byte.
    const std::vector<std::uint8_t> scritto = codifica_voce(url, *v);
    const auto riletto = decodifica_voce(scritto, url);
    if (!riletto || codifica_voce(url, *riletto) != scritto) std::abort();
    // Only input that already carries this signature must come back unchanged; other accepted
    // input may be rewritten.
    const std::string_view attuale = "MLTILE2\n";
    if (n >= attuale.size() && std::memcmp(dati, attuale.data(), attuale.size()) == 0 && scritto != file)
      std::abort();
  }

  const std::string testo(reinterpret_cast<const char*>(dati), n);
  // "x|y|z" gives x, y and z. Without a bar the whole input is cc; with one, the overlong count
  // for ex is clipped to the end.
  const auto a = testo.find('|'), b = a == std::string::npos ? a : testo.find('|', a + 1);
  const std::string cc = testo.substr(0, a);
  const std::string ex = a == std::string::npos ? "" : testo.substr(a + 1, b - a - 1);
  const std::string age = b == std::string::npos ? "" : testo.substr(b + 1);
  const Freschezza f = freschezza_da_intestazioni(cc, ex, age, 1'700'000'000);
  if (f.scadenza < 1'700'000'000) std::abort();

  if (n >= 24) {
    double d[3];
    std::memcpy(d, dati, sizeof d);
    const Posizione p{d[0], d[1]};
    // fmod first: a huge double converted to an integer is undefined.
    const int z = static_cast<int>(std::fmod(std::fabs(std::isfinite(d[2]) ? d[2] : 0.0), 31.0));
    // z lies between 0 and 30, while p may still hold NaN or infinity.
    const IdTile t = tile_di(p, z);
    if (t.x < 0 || t.y < 0 || t.x >= (std::int64_t{1} << z) || t.y >= (std::int64_t{1} << z)) std::abort();
    const Posizione c = centro_valido(p, {46.3, 8.88});
    if (!std::isfinite(c.lat) || !std::isfinite(c.lon) || std::fabs(c.lat) > LAT_MASSIMA) std::abort();
    // The round trip starts from c, already checked as finite, and not from the raw p.
    const Posizione q = da_mondo(a_mondo(c, z), z);
    if (!std::isfinite(q.lat) || !std::isfinite(q.lon)) std::abort();
  }
  return 0;
}
