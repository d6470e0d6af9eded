#pragma once
// The one application state, owned by the UI thread for the whole run, its construction,
// the per-frame update and the exit hook.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "aggiornamenti/aggiornamenti.h"
#include "anteprime/anteprime.h"
#include "app/lista_lavori.h"
#include "app/modulo_lavoro.h"
#include "interfaccia/azioni.h"
#include "mappa/cache_overlay.h"
#include "mappa/strati.h"
#include "mappa/widget/memoria.h"
#include "model/stato_dati.h"
#include "piattaforma/servizi_ui.h"
#include "ricerca/ricerca.h"

namespace app {

using OrologioMonotono = std::chrono::steady_clock;
using Orologio = std::function<OrologioMonotono::time_point()>;

using model::DialogoMessaggio;

struct Applicazione : model::StatoDati {
  // Toolkit services and the monotonic clock of this run (injected by the tests).
  piattaforma::ServiziUi* servizi = nullptr;
  Orologio adesso;

  OrologioMonotono::time_point ultimo_controllo_dati{};
  mappa_widget::MemoriaMappa memoria_mappa;
  // The four background layers, indexed by `Sfondo`; each has its own fetch thread.
  mappa::Strati strati;
  // The map overlay's PIN sprites and job places, kept from frame to frame.
  mappa::CacheOverlay cache_overlay;
  std::string filtro;
  std::set<std::uint64_t> categorie_nascoste;
  std::optional<std::uint64_t> selezione;
  interfaccia::ModoPosizionamento posizionamento;
  std::optional<mappa_widget::Posizione> posizione_menu;
  std::optional<std::uint64_t> da_eliminare;
  std::optional<std::vector<model::Categoria>> categorie_in_modifica;
  // Whether the hint on deleted categories stands (until the next press, key or text).
  bool avviso_categorie_eliminate = false;
  bool impostazioni_aperte = false;
  std::optional<ModuloLavoro> modulo;
  // Place search: the text of the search box, the hits under it, the red marker, and the
  // search in flight with who asked for it.
  std::string testo_ricerca;
  std::vector<ricerca::RisultatoRicerca> risultati;
  std::optional<ricerca::RisultatoRicerca> segnaposto;
  ricerca::DestinazioneRicerca tipo_ricerca = ricerca::DestinazioneRicerca::RigaRicerca;
  ricerca::RicevitoreRicerca ricevitore_ricerca;
  // Self-update: its state, the receiver of the last worker started, and whether the
  // update dialog is shown. The parameters stay the production ones outside the tests.
  aggiornamenti::StatoAggiornamento aggiornamento;
  aggiornamenti::RicevitoreAggiornamenti ricevitore_aggiornamenti;
  aggiornamenti::ParametriAggiornamento parametri_aggiornamento;
  bool aggiornamento_aperto = false;
  std::optional<std::string> ultimo_titolo;
  // Job previews by path, with the channel of their loader threads.
  anteprime::CacheAnteprime cache_anteprime;
  // The visible, sorted jobs, rebuilt only when the archive, filter or hidden categories
  // change (elenco_aggiornato).
  mutable ElencoLavori elenco_lavori;
  // Where the search row's searches go; the production service outside the tests.
  ricerca::ParametriRicerca parametri_ricerca;
};

struct ContestoApp {
  piattaforma::ServiziUi& servizi;
  Orologio adesso = [] { return OrologioMonotono::now(); };
  // Framebuffer pixels per logical point, for baking the fonts.
  float densita = 1.0f;
  // Where the background tiles come from; tests point them at a local server.
  mappa::ServerTile server_tile = {};
  // The automatic update check at start, when the settings ask for it. Tests that build
  // the application turn it off, so that none of them reaches the network.
  bool controllo_all_avvio = true;
  // How the update check reaches its server; tests trust their local certificate.
  aggiornamenti::ParametriAggiornamento parametri_aggiornamento = {};
};

// Builds the application on the UI thread, inside a toolkit context, before the first frame:
// fonts and style, settings, map memory, first load of the data file. Never fails.
std::unique_ptr<Applicazione> nuova_app(const ContestoApp& contesto);

// The zoom the map starts with: the saved one when it lies within the map's zoom range, else 16.
double zoom_iniziale(double ultimo_zoom);

// One frame of the main window (between the toolkit's NewFrame and Render).
void aggiorna_frame(Applicazione& app);

// The bodies of the three panels; the frame uses the program's own unless told otherwise.
struct CorpiPannelli {
  std::function<void(Applicazione&)> superiore;
  std::function<void(std::vector<interfaccia::AzioneUi>&, Applicazione&)> laterale;
  std::function<void(std::vector<interfaccia::AzioneUi>&, Applicazione&)> centrale;
};
CorpiPannelli corpi_del_programma();
void aggiorna_frame(Applicazione& app, const CorpiPannelli& corpi);

// The window title for a `titolo` setting: "{}  ·  v{}".
std::string titolo_finestra(const std::string& titolo);

// The address a new job at `punto` takes from the search marker.
std::string indirizzo_del_segnaposto(const std::string& etichetta, mappa_widget::Posizione segnaposto,
                                     mappa_widget::Posizione punto);

// Applies the actions in order.
void applica_azioni(Applicazione& app, const std::vector<interfaccia::AzioneUi>& azioni);
void applica_azione(Applicazione& app, const interfaccia::AzioneUi& azione);

// The map view into the settings, and the settings to their file; a failure becomes the
// message of the main window.
void salva_vista_mappa(Applicazione& app);
// The exit hook.
void salva_all_uscita(Applicazione& app);
// The services' redraw request; an inert one for an application without services.
piattaforma::Ridisegno ridisegno_di(const Applicazione& app);
// The window's pixels per logical point changed: the fonts are baked again at `densita`.
void cambia_densita(Applicazione& app, float densita);

}  // namespace app
