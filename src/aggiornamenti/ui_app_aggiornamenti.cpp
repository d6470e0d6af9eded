// The update widgets on the application state, and the frame's update step.
#include <imgui.h>

#include "aggiornamenti/app_aggiornamenti.h"
#include "aggiornamenti/ui_aggiornamenti.h"
#include "app/applicazione.h"
#include "app/dialoghi.h"
#include "app/finestra_impostazioni.h"

namespace aggiornamenti {

// Both settings go on by reference, so edits land in app.impostazioni at once, while a requested
// check is only recorded in `richieste`.
void sezione_aggiornamenti(app::Applicazione& app, app::RichiesteImpostazioni& richieste) {
  const piattaforma::Ridisegno ridisegno = app.servizi ? app.servizi->ridisegno() : piattaforma::Ridisegno();
  sezione_aggiornamenti(app.aggiornamento, app.aggiornamento_aperto, app.impostazioni.controlla_aggiornamenti,
                        app.impostazioni.repo_aggiornamenti, richieste.richiesta_controllo, ridisegno);
}

void applica_richieste_aggiornamento(app::Applicazione& app, RichiesteAggiornamento r) {
  const piattaforma::Ridisegno ridisegno = app.servizi ? app.servizi->ridisegno() : piattaforma::Ridisegno();
  // `r` owns its release and its path, so they stay valid even if a call replaces
  // app.aggiornamento.
  if (r.richiesta_installazione) avvia_installazione(app, *r.richiesta_installazione, ridisegno);
  if (r.richiesta_riavvio) riavvia_applicazione(app, *r.richiesta_riavvio);
  if (r.chiudi_aggiornamento) {
    // Closing leaves any state but a failure as it is, so reopening the dialog shows the same
    // state.
    app.aggiornamento_aperto = false;
    // A failure once acknowledged is not shown again.
    if (app.aggiornamento.e<StatoAggiornamento::Fallito>()) app.aggiornamento.v = StatoAggiornamento::Nessuno{};
  }
}

void passo_aggiornamento(app::Applicazione& app) {
  if (!app.aggiornamento_aperto) return;
  // Fresh each frame, so a click is applied once.
  RichiesteAggiornamento r;
  app::finestra_modale(app::ID_AGGIORNAMENTO,
                       [&] { finestra_aggiornamento(app.aggiornamento, r, app.servizi); });
  // Applied only after the dialog has been drawn: it reads app.aggiornamento by reference, and
  // changing the state inside the lambda would alter it mid-draw.
  applica_richieste_aggiornamento(app, std::move(r));
}

}  // namespace aggiornamenti
