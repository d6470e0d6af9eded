// Any bytes as the geo-search reply (whole or cut at the limit) and as typed text: no
// crash; a reply gives hits or one error text, typed coordinates stay within bounds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ricerca/ricerca.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view testo(reinterpret_cast<const char*>(data), size);
  for (bool troncato : {false, true}) {
    const ricerca::EsitoRicerca e = ricerca::leggi_esito(testo, troncato);
    if (const auto* errore = std::get_if<ricerca::ErroreRicerca>(&e)) {
      if (errore->testo.rfind("Risposta non valida: json: ", 0) != 0 ||
          errore->testo.find(" at line ") == std::string::npos)
        std::abort();
    } else {
      if (troncato) std::abort();  // a cut body is never taken
      for (const auto& r : std::get<std::vector<ricerca::RisultatoRicerca>>(e))
        if (r.label.find('<') != std::string::npos && r.label.find('>') != std::string::npos &&
            r.label.find('<') < r.label.find('>'))
          std::abort();  // tags are gone
    }
  }
  if (auto c = ricerca::coordinate_digitate(testo)) {
    if (!(c->lat >= -90 && c->lat <= 90 && c->lon >= -180 && c->lon <= 180)) std::abort();
  }
  ricerca::pulisci_etichetta(testo);
  return 0;
}
