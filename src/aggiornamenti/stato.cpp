/*
 * Carries the result of a check or an install into the update state, on the thread that polls. A
 * poll takes at most one message and then drops the receiver, since each worker sends just one.
 * The message and the state it finds decide the next state and whether the dialog opens.
 */
#include "aggiornamenti/aggiornamenti.h"
#include "interfaccia/versione.h"

namespace aggiornamenti {

rete::Opzioni agente_http(std::chrono::milliseconds scadenza) {
  rete::Opzioni o;
  o.agente_utente = interfaccia::AGENTE_UTENTE;
  o.scadenza = scadenza;
  return o;
}

void applica_messaggio(StatoAggiornamento& aggiornamento, bool& aperto, MessaggioAggiornamento messaggio) {
  // Read before `v` is assigned, because the assignment destroys the Controllo this points to. In
  // any other state `manuale` is false.
  const auto* controllo = aggiornamento.se<StatoAggiornamento::Controllo>();
  const bool manuale = controllo && controllo->manuale;
  using M = MessaggioAggiornamento;
  using S = StatoAggiornamento;
  if (auto* m = std::get_if<M::Disponibile>(&messaggio.v)) {
    aggiornamento.v = S::Disponibile{std::move(m->release)};
    aperto = true;
  } else if (auto* m = std::get_if<M::Aggiornato>(&messaggio.v)) {
    // Both branches are wrapped in the variant because the conditional operator needs a common
    // type.
    aggiornamento.v = manuale ? S::Variante(S::Aggiornato{std::move(m->versione)}) : S::Variante(S::Nessuno{});
  } else if (std::holds_alternative<M::NessunaRelease>(messaggio.v)) {
    aggiornamento.v = manuale ? S::Variante(S::NessunaRelease{}) : S::Variante(S::Nessuno{});
  } else if (auto* m = std::get_if<M::Errore>(&messaggio.v)) {
    // An automatic check leaves no trace; a manual one shows its failure in the settings.
    aggiornamento.v = manuale ? S::Variante(S::Fallito{std::move(m->testo)}) : S::Variante(S::Nessuno{});
  } else if (auto* m = std::get_if<M::Installazione>(&messaggio.v)) {
    if (auto* fatto = std::get_if<M::Installato>(m)) {
      aggiornamento.v = S::Installato{std::move(fatto->percorso)};
    } else {
      // Unlike a failed check, a failed install also opens the dialog; a successful one leaves
      // `aperto` as it was.
      aggiornamento.v = S::Fallito{std::move(std::get<M::InstallazioneFallita>(*m).errore)};
      aperto = true;
    }
  }
}

void ricevi_esito_aggiornamento(StatoAggiornamento& aggiornamento, RicevitoreAggiornamenti& ricevitore,
                                bool& aggiornamento_aperto) {
  if (!ricevitore) return;
  auto messaggio = ricevitore->prova_ricevi();
  if (!messaggio) return;
  // With the receiver empty, the following polls return at once until another operation starts.
  ricevitore.reset();
  applica_messaggio(aggiornamento, aggiornamento_aperto, std::move(*messaggio));
}

}  // namespace aggiornamenti
