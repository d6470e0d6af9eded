/*
 * Ties the update functions to the application object: each function picks the members it needs
 * and calls the overload that takes them separately. Check, poll and install share one state and
 * one receiver.
 */
#include "aggiornamenti/app_aggiornamenti.h"

#include "app/applicazione.h"

namespace aggiornamenti {

void avvia_controllo_aggiornamenti(app::Applicazione& app, bool manuale, piattaforma::Ridisegno ridisegno) {
  avvia_controllo_aggiornamenti(app.aggiornamento, app.ricevitore_aggiornamenti,
                                app.impostazioni.repo_aggiornamenti, manuale, std::move(ridisegno),
                                app.parametri_aggiornamento);
}

void ricevi_esito_aggiornamento(app::Applicazione& app) {
  ricevi_esito_aggiornamento(app.aggiornamento, app.ricevitore_aggiornamenti, app.aggiornamento_aperto);
}

void avvia_installazione(app::Applicazione& app, const InfoRelease& release, piattaforma::Ridisegno ridisegno) {
  avvia_installazione(app.aggiornamento, app.ricevitore_aggiornamenti, release, std::move(ridisegno),
                      app.parametri_aggiornamento);
}

void riavvia_applicazione(app::Applicazione& app, const std::filesystem::path& percorso) {
  // Saving is passed as a callback, so the called overload decides when it runs; app is captured
  // by reference and must outlive it.
  riavvia_applicazione(app.aggiornamento, percorso, [&app] { app::salva_all_uscita(app); }, *app.servizi);
}

}  // namespace aggiornamenti
