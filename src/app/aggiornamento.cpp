#include "app/aggiornamento.h"

#include <imgui.h>

#include "aggiornamenti/installazione.h"
#include "app/applicazione.h"
#include "app/dialoghi.h"
#include "app/finestra_impostazioni.h"

namespace app {

void avvia_controllo_aggiornamenti(Applicazione& app, bool manuale, piattaforma::Ridisegno ridisegno) {
  aggiornamenti::avvia_controllo_aggiornamenti(app.aggiornamento, app.ricevitore_aggiornamenti,
                                               app.impostazioni.repo_aggiornamenti, manuale, std::move(ridisegno),
                                               app.parametri_aggiornamento);
}

void ricevi_esito_aggiornamento(Applicazione& app) {
  aggiornamenti::ricevi_esito_aggiornamento(app.aggiornamento, app.ricevitore_aggiornamenti, app.aggiornamento_aperto);
}

void avvia_installazione(Applicazione& app, const aggiornamenti::InfoRelease& release, piattaforma::Ridisegno ridisegno) {
  aggiornamenti::avvia_installazione(app.aggiornamento, app.ricevitore_aggiornamenti, release, std::move(ridisegno),
                                     app.parametri_aggiornamento);
}

void riavvia_applicazione(Applicazione& app, const std::filesystem::path& percorso) {
  aggiornamenti::riavvia_applicazione(app.aggiornamento, percorso, [&app] { salva_all_uscita(app); }, *app.servizi);
}

void sezione_aggiornamenti(Applicazione& app, RichiesteImpostazioni& richieste) {
  aggiornamenti::sezione_aggiornamenti(app.aggiornamento, app.aggiornamento_aperto,
                                       app.impostazioni.controlla_aggiornamenti, app.impostazioni.repo_aggiornamenti,
                                       richieste.richiesta_controllo, ridisegno_di(app));
}

void applica_richieste_aggiornamento(Applicazione& app, aggiornamenti::RichiesteAggiornamento r) {
  using aggiornamenti::StatoAggiornamento;
  if (r.richiesta_installazione) avvia_installazione(app, *r.richiesta_installazione, ridisegno_di(app));
  if (r.richiesta_riavvio) riavvia_applicazione(app, *r.richiesta_riavvio);
  if (r.chiudi_aggiornamento) {
    app.aggiornamento_aperto = false;
    // A failure once acknowledged is not shown again.
    if (app.aggiornamento.e<StatoAggiornamento::Fallito>()) app.aggiornamento.v = StatoAggiornamento::Nessuno{};
  }
}

void passo_aggiornamento(Applicazione& app) {
  if (!app.aggiornamento_aperto) return;
  aggiornamenti::RichiesteAggiornamento r;
  finestra_modale(ID_AGGIORNAMENTO, [&] { aggiornamenti::finestra_aggiornamento(app.aggiornamento, r, app.servizi); });
  applica_richieste_aggiornamento(app, std::move(r));
}

}  // namespace app
