#include "anteprime/anteprime.h"
#include "model/percorsi.h"
#include "testo/utf8.h"

namespace anteprime {
namespace {

bool separatore(char c) { return c == '\\' || c == '/'; }

// Absolute in the Windows sense: a drive letter with its root, or a network or verbatim
// prefix (which all begin with two separators).
bool assoluto_windows(std::string_view p) {
  const bool lettera = p.size() >= 3 && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':';
  return (lettera && separatore(p[2])) || (p.size() >= 2 && separatore(p[0]) && separatore(p[1]));
}

}  // namespace

std::optional<std::string> sorgente_anteprima(std::string_view archivio_base, const model::Lavoro& l) {
  std::optional<std::string> cartella;
  if (!testo::rifila(l.cartella).empty()) cartella = model::cartella_lavoro(archivio_base, l.cartella);
  const std::string_view i = testo::rifila(l.immagine);
  if (i.empty()) return cartella;
  if (assoluto_windows(i) || !cartella) return std::string(i);
  // The Windows join: cartella_lavoro with the folder as its base follows those rules.
  return model::cartella_lavoro(*cartella, i);
}

void dimentica_anteprima_di(CacheAnteprime& cache, std::string_view archivio_base, const model::Lavoro& lavoro) {
  if (auto s = sorgente_anteprima(archivio_base, lavoro)) dimentica_anteprima(cache, *s);
}

}  // namespace anteprime
