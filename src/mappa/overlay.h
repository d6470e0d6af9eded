#pragma once
// Everything drawn and handled on top of the slippy map, once a frame: placement clicks,
// the map's context menu, the search marker, the PINs with their labels, tooltips and menus,
// the placement banner, the zoom buttons and the attribution.
//
// The toolkit's own hover rule favours the item submitted first; the map needs the opposite
// (a later area lies above an earlier one, the map below them all). So the overlay collects
// the frame's areas first, finds the uppermost under the pointer, then draws and dispatches.
// The map widget owns the pointer: a press that turns into a drag pans the map, only its
// clicks reach the areas.
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "interfaccia/azioni.h"
#include "mappa/cache_overlay.h"
#include "mappa/geometria_overlay.h"
#include "mappa/suggerimento_pin.h"
#include "mappa/widget/mappa.h"
#include "mappa/widget/memoria.h"
#include "model/archivio.h"
#include "piattaforma/servizi_ui.h"

namespace mappa {

struct Segnaposto {
  std::string_view etichetta;
  double lat = 0.0;
  double lon = 0.0;
};

struct IngressiOverlay {
  interfaccia::ModoPosizionamento posizionamento;
  std::optional<mappa_widget::Posizione>* posizione_menu = nullptr;  // read and written
  std::optional<Segnaposto> segnaposto;
  const std::vector<const model::Lavoro*>* lavori = nullptr;  // visible, archive order
  std::optional<std::uint64_t> selezione;
  const model::Archivio* archivio = nullptr;  // its categories colour PINs without their own
  bool mostra_etichette = true;
  std::string_view archivio_base;
  RigaAnteprima anteprima;  // the tooltip's preview row; empty: none
  std::string_view attribuzione;
  std::string_view link_attribuzione;
  piattaforma::ServiziUi* servizi = nullptr;  // clipboard, browser, the sprites' textures
  CacheOverlay* cache = nullptr;  // none: every PIN is projected and painted as vectors
};

// Paints into `painter` (clipped to the map) and returns the actions pushed, in order.
std::vector<interfaccia::AzioneUi> disegna_mappa(ImDrawList* painter,
                                                 const mappa_widget::RispostaMappa& mappa,
                                                 const mappa_widget::Proiettore& proiettore,
                                                 IngressiOverlay& in);

// The box of jobs that cannot be drawn on this map at this frame's projection.
FiltroGeografico filtro_vista(const ImRect& mappa, const mappa_widget::Proiettore& proiettore);

// Body of a PIN's context menu: the job list's menu for that job.
void menu_pin(const model::Lavoro& lavoro, std::vector<interfaccia::AzioneUi>& azioni);

// Id under which the toolkit keeps a PIN's open menu: from the job's id, not its place.
ImGuiID id_menu_pin(std::uint64_t id_lavoro);

inline constexpr const char* TESTO_BANNER_SPOSTA =
    "Clicca sulla mappa la nuova posizione del PIN  (Esc per annullare)";
inline constexpr const char* TESTO_BANNER_NUOVO =
    "Clicca sulla mappa dove si trova il lavoro  (Esc per annullare)";

}  // namespace mappa
