/*
 * Cuts a row to a width by walking its glyphs once and keeping the longest prefix that still
 * leaves room for the ellipsis and its letter spacing.
 */
#include "interfaccia/taglio.h"

#include <string_view>

namespace interfaccia {
namespace {
constexpr const char* PUNTINI = "\xE2\x80\xA6";
}  // namespace

std::string taglia_riga(const TestoKarla& t, float larghezza) {
  FontTesto* f = t.font();
  if (!f || larghezza_riga(f, t.dimensione, t.spaziatura, t.testo) <= larghezza) return t.testo;
  const float w_punti = larghezza_riga(f, t.dimensione, t.spaziatura, PUNTINI) + t.spaziatura;
  std::string_view s(t.testo);
  const char* p = s.data();
  const char* fine = s.data() + s.size();
  float x = 0.0f;
  std::size_t tenuti = 0;
  bool primo = true;
  while (p < fine) {
    const GlifoTesto& g = f->glifo(prossimo_carattere(p, fine));
    if (!g.invisibile) {
      const float a = g.avanzamento + (primo ? 0.0f : t.spaziatura);
      // The ellipsis is counted at each step: with room for 50 and an ellipsis of 10, glyphs stop
      // at 40; when no visible glyph fits, only it shows.
      if (x + a + w_punti > larghezza) break;
      x += a;
      primo = false;
    }
    tenuti = static_cast<std::size_t>(p - s.data());
  }
  return std::string(s.substr(0, tenuti)) + PUNTINI;
}

}  // namespace interfaccia
