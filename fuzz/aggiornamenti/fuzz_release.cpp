// Any bytes as the release record, as a version tag, as a repository address and as the
// checksum text: no crash, and the rules hold (a version is never newer than itself, the
// release address is the repository's, a checksum piece has no blank and no capital).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "aggiornamenti/installazione.h"
#include "aggiornamenti/release_json.h"
#include "aggiornamenti/repository.h"
#include "aggiornamenti/versione_release.h"

using namespace aggiornamenti;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view testo(reinterpret_cast<const char*>(data), size);

  const auto r = leggi_release(testo);
  if (const ApiRelease* rel = json::value(r)) {
    if (versione_piu_recente_di(rel->tag_name, rel->tag_name)) std::abort();
  } else if (json::error(r).find(" at line ") == std::string::npos) {
    std::abort();
  }

  // Two versions split at the first newline: at most one is newer than the other.
  const auto a_capo = testo.find('\n');
  const std::string_view a = testo.substr(0, a_capo);
  const std::string_view b = a_capo == std::string_view::npos ? std::string_view{} : testo.substr(a_capo + 1);
  if (analizza_versione(a).empty()) std::abort();
  if (versione_piu_recente_di(a, a)) std::abort();
  if (versione_piu_recente_di(a, b) && versione_piu_recente_di(b, a)) std::abort();

  const EsitoIndirizzi ind = indirizzi_repository(testo);
  if (ind.indirizzi) {
    const auto& i = *ind.indirizzi;
    if (!ind.errore.empty() || i.release != i.repository + "/releases/latest" ||
        i.repository.rfind(i.schema + "://", 0) != 0)
      std::abort();
  } else if (ind.errore.empty()) {
    std::abort();
  }

  if (auto h = hash_atteso(testo)) {
    for (char c : *h)
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || (c >= 'A' && c <= 'Z')) std::abort();
  }
  return 0;
}
