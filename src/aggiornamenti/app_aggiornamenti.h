#pragma once
// The self-update's steps on the application state.
#include <filesystem>

#include "aggiornamenti/aggiornamenti.h"
#include "aggiornamenti/installazione.h"

namespace app {
struct Applicazione;
}

namespace aggiornamenti {

// At start (manuale false, when the setting asks for it) and for "Controlla ora".
void avvia_controllo_aggiornamenti(app::Applicazione& app, bool manuale, piattaforma::Ridisegno ridisegno);
// The frame's poll of the update messages.
void ricevi_esito_aggiornamento(app::Applicazione& app);
// "Aggiorna ora": the install thread for this release.
void avvia_installazione(app::Applicazione& app, const InfoRelease& release, piattaforma::Ridisegno ridisegno);
// "Riavvia ora": saves the map view, starts the installed executable, closes the window.
void riavvia_applicazione(app::Applicazione& app, const std::filesystem::path& percorso);

}  // namespace aggiornamenti
