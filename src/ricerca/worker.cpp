#include <algorithm>

#include "rete/http.h"
#include "ricerca/ricerca.h"
#include "ricerca/risposta.h"

namespace ricerca {

json::Result<Risposta> leggi_risposta(std::string_view testo) { return json::read<Risposta>(testo); }

std::string indirizzo_ricerca(const std::string& servizio, std::string_view testo) {
  return servizio + PERCORSO_RICERCA + "?searchText=" + rete::codifica_componente(testo) +
         "&type=locations&origins=" + rete::codifica_componente("address,gg25,zipcode,gazetteer") +
         "&limit=10&sr=4326";
}

EsitoRicerca esegui_ricerca(const std::string& testo, const ParametriRicerca& parametri) {
  if (auto hit = coordinate_digitate(testo)) return std::vector<RisultatoRicerca>{std::move(*hit)};
  // No user agent or header of our own; only a time-out, so the spinner cannot stay forever.
  rete::Opzioni o;
  o.scadenza = parametri.scadenza;
  o.limite_corpo = LIMITE_RISPOSTA;
  o.file_ca = parametri.file_ca;
  const auto r = rete::leggi(indirizzo_ricerca(parametri.servizio, testo), o);
  if (!r.ok() && r.errore->tipo != rete::TipoErrore::CorpoTroppoGrande)
    return ErroreRicerca{"Ricerca non riuscita: " + r.errore->testo};
  return leggi_esito(r.corpo, !r.ok());
}

EsitoRicerca leggi_esito(std::string_view corpo, bool troncato) {
  auto letta = leggi_risposta(corpo);
  // A body cut at the limit fails like unreadable JSON, even where the cut falls
  // right after a complete value.
  if (json::value(letta) && troncato) {
    const auto riga_fine = corpo.rfind('\n');
    const auto righe = std::count(corpo.begin(), corpo.end(), '\n');
    const auto colonna = riga_fine == std::string_view::npos ? corpo.size() : corpo.size() - riga_fine - 1;
    letta = json::Error{"EOF while parsing a value at line " + std::to_string(righe + 1) + " column " +
                        std::to_string(colonna)};
  }
  const Risposta* risposta = json::value(letta);
  if (!risposta) return ErroreRicerca{"Risposta non valida: json: " + json::error(letta)};
  std::vector<RisultatoRicerca> risultati;
  risultati.reserve(risposta->results.size());
  for (auto& v : risposta->results)
    risultati.push_back(RisultatoRicerca{pulisci_etichetta(v.attrs.label), v.attrs.lat, v.attrs.lon});
  return risultati;
}

void cerca_luogo(std::string testo, CanaleRicerca::Mittente mittente, piattaforma::Ridisegno ridisegno,
                 const ParametriRicerca& parametri) {
  // A newer search may have dropped the receiver: the send then fails unnoticed.
  mittente.invia(esegui_ricerca(testo, parametri));
  ridisegno.ora();
}

}  // namespace ricerca
