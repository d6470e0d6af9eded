#pragma once
// Install and restart: the download beside the executable, its checks, the swap with the
// ".new" and ".old" files, the restart into the new version and the clean-up at start.
#include <array>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "aggiornamenti/aggiornamenti.h"
#include "piattaforma/sha256.h"

namespace aggiornamenti {

// The path's full text with `suffisso` appended: program.exe becomes program.exe.new.
std::filesystem::path con_suffisso(const std::filesystem::path& p, std::string_view suffisso);

// The first piece of a checksum text between Unicode white space, lower-cased.
std::optional<std::string> hash_atteso(std::string_view riga);

using piattaforma::Sha256;
using piattaforma::sha256_esadecimale;

// The first `n` bytes of a file; nothing when it cannot be opened or is shorter.
std::optional<std::string> leggi_firma(const std::filesystem::path& p, std::size_t n);

// The whole install, without the channel: the executable's path or the error text.
MessaggioAggiornamento::Installazione esegui_installazione(const InfoRelease& release,
                                                            std::atomic<std::uint64_t>& progresso,
                                                            const ParametriAggiornamento& parametri);

// Body of the install thread: sends exactly one `Installazione`, then asks for a repaint.
void installa_aggiornamento(CanaleAggiornamenti::Mittente mittente, InfoRelease release, Progresso progresso,
                            piattaforma::Ridisegno ridisegno, const ParametriAggiornamento& parametri = {});

// Starts the install thread and moves the state to `Scaricamento`.
void avvia_installazione(StatoAggiornamento& aggiornamento, RicevitoreAggiornamenti& ricevitore,
                         const InfoRelease& release, piattaforma::Ridisegno ridisegno,
                         const ParametriAggiornamento& parametri = {});

// Starts the installed executable without arguments; empty on success, else the state's
// failure text "Impossibile avviare la nuova versione: {}".
piattaforma::Esito avvia_nuova_versione(const std::filesystem::path& percorso);

// "Riavvia ora": saves the map view, starts the new executable and closes the window;
// when it cannot be started the state becomes `Fallito` and the window stays open.
void riavvia_applicazione(StatoAggiornamento& aggiornamento, const std::filesystem::path& percorso,
                          const std::function<void()>& salva_vista_mappa, piattaforma::ServiziUi& servizi);

// Removes "<executable>.old" and "<executable>.new" (the suffix after the whole path);
// every failure, a missing file above all, is ignored.
void rimuovi_residui_aggiornamento(const std::filesystem::path& eseguibile);
// The same beside this program's executable.
void pulisci_residui_aggiornamento(const ParametriAggiornamento& parametri = {});

}  // namespace aggiornamenti
