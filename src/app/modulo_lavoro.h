#pragma once
// The job form: a working copy of one job, edited in its own window; nothing reaches the
// archive before "Salva". The window records what it wants done as requests of the frame,
// which the per-frame update applies right after it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/archivio.h"
#include "piattaforma/servizi_ui.h"

namespace anteprime {
class CacheAnteprime;
}

namespace app {

struct Applicazione;

struct ModuloLavoro {
  model::Lavoro lavoro;               // id 0 for a new job until it is saved
  std::optional<std::string> errore;  // the red line
  bool nuovo = false;
  // The window's top edge once it has settled centred (its height the same two frames in a
  // row): growth goes downwards from there.
  std::optional<float> alto = std::nullopt;
  float altezza_prima = 0.0f;
};

// Opens the form for a new job at a position, with an address (the search marker's label
// or empty). Ends the placement mode; an open form is dropped unsaved.
void nuovo_lavoro_in(Applicazione& app, double lat, double lon, std::string indirizzo);

// What the window asks for in one frame.
struct RichiesteModulo {
  bool modulo_aperto = true;  // false: the title bar's close button
  bool richiesta_sfoglia = false;
  bool richiesta_immagine = false;
  bool richiesta_apri = false;
  std::optional<std::string> richiesta_trova;  // the address as it stood at the click
  bool richiesta_salva = false;
  bool richiesta_annulla = false;
};

// What the update works out before the window and hands to it.
struct DatiModulo {
  bool ricerca_in_corso = false;  // the form's own address lookup is in flight
  std::string archivio_base;
  std::vector<model::Categoria> categorie;  // a copy; never empty
  anteprime::CacheAnteprime* cache = nullptr;  // the previews; none: no preview cell
  piattaforma::Ridisegno ridisegno;
};

// The window; edits `m` in place and returns the frame's requests.
RichiesteModulo finestra_lavoro(const Applicazione& app, ModuloLavoro& m, const DatiModulo& dati);

// Step of the frame, while `modulo` holds a form: the window, then its requests in order.
void finestra_modulo(Applicazione& app);
void applica_richieste_modulo(Applicazione& app, const RichiesteModulo& r);

// "Salva": refuses a blank name, else stores the job (reloading the data file first when
// it changed), writes the file, selects the job and, for a new job, drops the marker.
void salva_modulo(Applicazione& app);

// Pieces of the form with no window, shared by the steps above.
// "46.30000, 8.88000"
std::string testo_posizione(double lat, double lon);

struct StatoCartella {
  bool esiste = false;   // an existing directory
  std::string percorso;  // the resolved folder, for display
};
StatoCartella stato_cartella(const Applicazione& app, const std::string& cartella);

// Start folder of the folder picker and of the image picker.
std::optional<std::string> inizio_sfoglia(const Applicazione& app, const std::string& cartella);
std::optional<std::string> inizio_immagine(const Applicazione& app, const std::string& cartella);
// What a picked folder or image does to the working copy.
void cartella_scelta(Applicazione& app, model::Lavoro& l, const std::string& scelta);
void immagine_scelta(Applicazione& app, model::Lavoro& l, const std::string& scelta);
// The last component of a picked path, when it has one.
std::optional<std::string> ultimo_componente(const std::string& percorso);

}  // namespace app
