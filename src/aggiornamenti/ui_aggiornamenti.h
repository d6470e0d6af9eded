#pragma once
// The update state on screen: the update dialog, the settings window's update section and
// the top bar's update button. The widgets never change the state: they record requests
// that the frame applies right after them.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "aggiornamenti/aggiornamenti.h"
#include "interfaccia/testo.h"

namespace aggiornamenti {

inline constexpr float LARGHEZZA_DIALOGO_AGGIORNAMENTO = 440.0f;

// What the update dialog asks for in one frame.
struct RichiesteAggiornamento {
  std::optional<InfoRelease> richiesta_installazione;        // "Aggiorna ora"
  std::optional<std::filesystem::path> richiesta_riavvio;    // "Riavvia ora"
  bool chiudi_aggiornamento = false;                          // "Più tardi", "OK", nothing to show
};

// "{:.1} / {:.1} MB" with the bytes received and the size, in millions of bytes.
std::string testo_progresso(std::uint64_t ricevuti, std::uint64_t dimensione);
// The bar's fraction: received over size, at most 1, and 0 when the size is unknown.
float frazione_progresso(std::uint64_t ricevuti, std::uint64_t dimensione);

// The dialog's content for the state; `servizi` opens the release page.
void finestra_aggiornamento(const StatoAggiornamento& stato, RichiesteAggiornamento& r,
                            piattaforma::ServiziUi* servizi);
void note_release(const InfoRelease& release);
void pulsanti_disponibile(const InfoRelease& release, RichiesteAggiornamento& r);
void pulsanti_installato(const std::filesystem::path& percorso, RichiesteAggiornamento& r);

// The settings window's update section; edits the two settings in place and sets
// `richiesta_controllo` for "Controlla ora".
void sezione_aggiornamenti(const StatoAggiornamento& stato, bool aggiornamento_aperto, bool& controlla_aggiornamenti,
                           std::string& repo_aggiornamenti, bool& richiesta_controllo,
                           const piattaforma::Ridisegno& ridisegno);
void riga_repository(std::string& repo_aggiornamenti);
void riga_controlla_ora(const StatoAggiornamento& stato, bool& richiesta_controllo,
                        const piattaforma::Ridisegno& ridisegno);

// The top bar's update button for the state, or nothing; its click sets
// `aggiornamento_aperto`. The caller measures it to place it.
std::optional<interfaccia::Bottone> bottone_aggiornamento(const StatoAggiornamento& stato);
// Its size on screen.
ImVec2 misura_bottone(const interfaccia::Bottone& b);
// Draws it at the cursor; true when clicked.
bool mostra_bottone_aggiornamento(const interfaccia::Bottone& b);

}  // namespace aggiornamenti
