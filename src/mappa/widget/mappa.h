#pragma once
// The slippy map, laid out each frame over the space the current window offers: draws the
// tiles of one layer around the memory's centre at its zoom, pans on a drag and zooms about
// the pointer on the wheel. It gives back what happened (the response) and the projector of
// this frame, with which the caller draws its own things on top.
#include <imgui.h>

#include <cmath>
#include <optional>

#include "mappa/widget/memoria.h"
#include "mappa/widget/proiezione.h"
#include "mappa/widget/strato.h"
#include "piattaforma/servizi_ui.h"

namespace mappa_widget {

// Zoom levels per wheel notch.
inline constexpr double ZOOM_PER_SCATTO = 0.5;
// A press that moves no farther than this (pixels) is a click, not a drag.
inline constexpr float SOGLIA_CLIC = 4.0f;

class Proiettore {
 public:
  Proiettore() = default;
  Proiettore(PuntoMondo centro, double zoom, ImVec2 centro_schermo, double lato)
      : centro_(centro), zoom_(zoom), centro_schermo_(centro_schermo), lato_(lato),
        larghezza_(lato * std::exp2(zoom)) {}

  // Screen point of a position; of the world's copies east and west the one nearest the
  // centre. A position that is not a number gives a point that is not a number.
  ImVec2 proietta(Posizione p) const;
  // The same for a position already placed on the unit world by mondo_unitario: only a
  // scale and an offset, the same point to the last bit.
  ImVec2 proietta_unitario(PuntoMondo u) const;
  // Position under a screen point; latitude clamped, longitude wrapped.
  Posizione inverti(ImVec2 punto) const;
  double zoom() const { return zoom_; }

 private:
  PuntoMondo centro_;
  double zoom_ = 0.0;
  ImVec2 centro_schermo_{0, 0};
  double lato_ = 256.0;
  double larghezza_ = 256.0;  // of the world at this zoom
};

struct RispostaMappa {
  ImVec2 min{0, 0};
  ImVec2 max{0, 0};
  bool hovered = false;
  bool cliccata = false;              // primary button pressed and released without a drag
  bool cliccata_secondario = false;   // the same with the secondary button
  bool trascinata = false;            // the map was panned this frame
  std::optional<ImVec2> puntatore;    // pointer position of this frame's interaction
  ImGuiID id_menu = 0;

  // The map's context menu, opened by a secondary click on the map. When it returns true
  // the caller lays out the menu's content and then calls ImGui::EndPopup().
  bool inizia_menu_contestuale() const;
};

struct Mappa {
  RispostaMappa risposta;
  Proiettore proiettore;
};

// `id` tells apart maps in one window. The layer's finished tiles are taken first, so a
// tile that arrived since the last frame shows now.
Mappa mostra_mappa(const char* id, piattaforma::ServiziUi& ui, StratoTile& strato,
                   MemoriaMappa& memoria, Posizione riferimento);

}  // namespace mappa_widget
