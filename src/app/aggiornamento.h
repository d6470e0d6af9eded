#pragma once
// The self-update on the application state: its steps, its widgets, and the frame's
// update step.
#include <filesystem>

#include "aggiornamenti/aggiornamenti.h"
#include "aggiornamenti/ui_aggiornamenti.h"

namespace app {

struct Applicazione;
struct RichiesteImpostazioni;

// At start (manuale false, when the setting asks for it) and for "Controlla ora".
void avvia_controllo_aggiornamenti(Applicazione& app, bool manuale, piattaforma::Ridisegno ridisegno);
// The frame's poll of the update messages.
void ricevi_esito_aggiornamento(Applicazione& app);
// "Aggiorna ora": the install thread for this release.
void avvia_installazione(Applicazione& app, const aggiornamenti::InfoRelease& release, piattaforma::Ridisegno ridisegno);
// "Riavvia ora": saves the map view, starts the installed executable, closes the window.
void riavvia_applicazione(Applicazione& app, const std::filesystem::path& percorso);

// The settings window's update section on the application's settings.
void sezione_aggiornamenti(Applicazione& app, RichiesteImpostazioni& richieste);

// The frame's last step while the dialog is open: the dialog, then its install, restart
// and close, in this order.
void passo_aggiornamento(Applicazione& app);
void applica_richieste_aggiornamento(Applicazione& app, aggiornamenti::RichiesteAggiornamento r);

}  // namespace app
