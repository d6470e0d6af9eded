/*
 * Runs one frame of the map: input first, then tiles. The pointer's drag and wheel change the map
 * memory, and the view is read again from it after each change, so memory stays the one source of
 * centre and zoom. The final view gives both the projector handed to the caller and the grid of
 * tiles to draw, which keeps overlays and tiles aligned. Distances are in world pixels, whose
 * number doubles with each zoom level. Tiles not yet loaded are requested and meanwhile covered by
 * coarser or finer ones in memory.
 */
#include "mappa/widget/mappa.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace mappa_widget {

namespace {

// How many lower zoom levels are searched for a stand-in while a tile loads.
constexpr int LIVELLI_RIPIEGO = 8;

// Brings a horizontal offset into the half-open range from minus half a world to half a world,
// which picks the nearest copy. In a world 256 wide, 200 becomes -56. A value that isn't finite
// passes through.
double avvolgi_dx(double dx, double larghezza_mondo) {
  if (!std::isfinite(dx)) return dx;
  const double meta = larghezza_mondo / 2.0;
  if (dx >= -meta && dx < meta) return dx;
  double r = std::fmod(dx + meta, larghezza_mondo);
  // fmod keeps the sign of its first operand: -200 gives -72 here, then 184, and finally 56.
  if (r < 0) r += larghezza_mondo;
  return r - meta;
}

// A snapshot of the memory, already limited to valid values. It doesn't follow later changes, so
// it must be rebuilt after each write to the memory.
struct Vista {
  PuntoMondo centro;  // world pixels at zoom `zoom`
  double zoom = 0.0;
  double lato = 256.0;
  ImVec2 centro_schermo;
};

Vista vista_di(const MemoriaMappa& memoria, Posizione riferimento, double lato, ImVec2 centro_schermo) {
  // The reference is checked too: if neither it nor the detached centre is finite, the map looks
  // at latitude 0, longitude 0.
  const Posizione c = centro_valido(memoria.centro(riferimento), centro_valido(riferimento, {0, 0}));
  const double z = limita_zoom(memoria.zoom());
  return {a_mondo(c, z, lato), z, lato, centro_schermo};
}

void disegna_tile(ImDrawList* dl, StratoTile& strato, const IdTile& id, ImVec2 p0, ImVec2 p1) {
  if (auto tex = strato.tile(id)) {
    dl->AddImage(tex->id(), p0, p1);
    return;
  }
  // Still loading: the nearest lower zoom in memory, enlarged, keeps the place filled;
  // without one the host window's own fill shows through.
  for (int d = 1; d <= LIVELLI_RIPIEGO && d <= id.z; ++d) {
    // Each level up halves the indices. For x 13, y 6 and d 2 the ancestor is x 3, y 1. The low
    // bits, 1 and 2, say which of its 4 by 4 parts to show: u from 0.25 to 0.5, v from 0.5 to
    // 0.75.
    const IdTile padre{id.z - d, id.x >> d, id.y >> d};
    if (auto tex = strato.tile(padre)) {
      const float parti = static_cast<float>(std::int64_t{1} << d);
      const std::int64_t maschera = (std::int64_t{1} << d) - 1;
      const ImVec2 uv0(static_cast<float>(id.x & maschera) / parti,
                       static_cast<float>(id.y & maschera) / parti);
      const ImVec2 uv1(uv0.x + 1.0f / parti, uv0.y + 1.0f / parti);
      dl->AddImage(tex->id(), p0, p1, uv0, uv1);
      // Leaves only the search, so finer tiles can still be drawn over this enlarged one.
      break;
    }
  }
  // When zooming out, the tiles of the next zoom are usually still in memory.
  if (id.z + 1 <= strato.sorgente().zoom_massimo()) {
    const ImVec2 meta((p1.x - p0.x) / 2, (p1.y - p0.y) / 2);
    for (int k = 0; k < 4; ++k) {
      // The low bit of k is the column and the high bit the row, so k = 3 is the lower right
      // quarter.
      const IdTile figlio{id.z + 1, id.x * 2 + (k & 1), id.y * 2 + (k >> 1)};
      // Quarters not in memory are left as they are, showing whatever was drawn beneath. The
      // dereference below relies on this test.
      if (!strato.in_memoria(figlio)) continue;
      const ImVec2 q0(p0.x + meta.x * static_cast<float>(k & 1), p0.y + meta.y * static_cast<float>(k >> 1));
      dl->AddImage(strato.tile(figlio)->id(), q0, ImVec2(q0.x + meta.x, q0.y + meta.y));
    }
  }
}

}  // namespace

ImVec2 Proiettore::proietta(Posizione p) const {
  // The longitude is wrapped only when finite; otherwise it goes on unchanged, so the result isn't
  // a number either.
  const PuntoMondo m = a_mondo({p.lat, std::isfinite(p.lon) ? avvolgi_lon(p.lon) : p.lon}, zoom_, lato_);
  const double larghezza = lato_ * std::exp2(zoom_);
  const double dx = avvolgi_dx(m.x - centro_.x, larghezza);
  const double dy = m.y - centro_.y;
  return ImVec2(static_cast<float>(centro_schermo_.x + dx), static_cast<float>(centro_schermo_.y + dy));
}

ImVec2 Proiettore::proietta_unitario(PuntoMondo u) const {
  const double larghezza = larghezza_;
  // u already contains the Mercator formula's result, so projecting many fixed points each frame
  // costs no trigonometry.
  const double dx = avvolgi_dx(u.x * larghezza - centro_.x, larghezza);
  const double dy = u.y * larghezza - centro_.y;
  return ImVec2(static_cast<float>(centro_schermo_.x + dx), static_cast<float>(centro_schermo_.y + dy));
}

Posizione Proiettore::inverti(ImVec2 punto) const {
  const PuntoMondo m{centro_.x + (punto.x - centro_schermo_.x), centro_.y + (punto.y - centro_schermo_.y)};
  return da_mondo(m, zoom_, lato_);
}

bool RispostaMappa::inizia_menu_contestuale() const {
  // A response that mostra_mappa hasn't filled has no menu.
  if (id_menu == 0) return false;
  // Opening happens only in the frame of the click; in later frames BeginPopupEx alone keeps the
  // menu going. The stored id is needed because the map's id scope has been popped by now.
  if (cliccata_secondario) ImGui::OpenPopupEx(id_menu);
  return ImGui::BeginPopupEx(id_menu, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar |
                                          ImGuiWindowFlags_NoSavedSettings);
}

Mappa mostra_mappa(const char* id, piattaforma::ServiziUi& ui, StratoTile& strato,
                   MemoriaMappa& memoria, Posizione riferimento) {
  strato.ricevi(ui);
  ImGuiIO& io = ImGui::GetIO();
  const SorgenteTile& sorgente = strato.sorgente();
  // At least 1, because the tile indices below are found by dividing by it.
  const double lato = std::max(1, sorgente.dimensione_tile());

  ImVec2 dimensione = ImGui::GetContentRegionAvail();
  // ImGui doesn't accept an invisible button of zero size, and a crowded window may have no space
  // left.
  dimensione.x = std::max(dimensione.x, 1.0f);
  dimensione.y = std::max(dimensione.y, 1.0f);
  const ImVec2 p0 = ImGui::GetCursorScreenPos();
  const ImVec2 p1(p0.x + dimensione.x, p0.y + dimensione.y);
  const ImVec2 centro_schermo((p0.x + p1.x) / 2, (p0.y + p1.y) / 2);

  Mappa out;
  RispostaMappa& r = out.risposta;
  r.min = p0;
  r.max = p1;
  ImGui::PushID(id);
  // The map is driven by the pointer: Tab goes past it.
  ImGui::PushItemFlag(ImGuiItemFlags_NoTabStop, true);
  const bool premuto = ImGui::InvisibleButton("##mappa", dimensione,
                                              ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
  ImGui::PopItemFlag();
  // Claims the wheel for the map, so the window around it doesn't scroll as well.
  ImGui::SetItemUsingMouseWheel();
  r.hovered = ImGui::IsItemHovered();
  // Computed inside the pushed id, so two maps in one window have separate menus.
  r.id_menu = ImGui::GetID("##menu_mappa");
  ImGui::PopID();
  const bool attiva = ImGui::IsItemActive();
  const bool puntatore_valido = ImGui::IsMousePosValid();
  const float soglia2 = SOGLIA_CLIC * SOGLIA_CLIC;
  // The button reports a press without saying which mouse button made it, hence the release test.
  // ImGui keeps the greatest squared distance since the press, so dragging away and back is no
  // click. A move of 3 by 2 pixels gives 13, within 16; 4 by 1 gives 17 and is a drag.
  if (premuto && io.MouseReleased[0] && io.MouseDragMaxDistanceSqr[0] <= soglia2) r.cliccata = true;
  if (premuto && io.MouseReleased[1] && io.MouseDragMaxDistanceSqr[1] <= soglia2) r.cliccata_secondario = true;
  if ((r.cliccata || r.cliccata_secondario || r.hovered) && puntatore_valido) r.puntatore = io.MousePos;

  Vista v = vista_di(memoria, riferimento, lato, centro_schermo);

  // Pan: the world follows the pointer while the primary button holds the map.
  if (attiva && io.MouseDown[0] && (io.MouseDelta.x != 0 || io.MouseDelta.y != 0) &&
      std::isfinite(io.MouseDelta.x) && std::isfinite(io.MouseDelta.y)) {
    // The centre moves against the pointer: a drag of 10 pixels right takes 10 from its x, so the
    // same place stays under the pointer.
    const PuntoMondo nuovo{v.centro.x - io.MouseDelta.x, v.centro.y - io.MouseDelta.y};
    memoria.stacca(da_mondo(nuovo, v.zoom, lato));
    r.trascinata = true;
    v = vista_di(memoria, riferimento, lato, centro_schermo);
  }

  // Wheel: zoom about the pointer, so the place under it stays under it.
  if (r.hovered && io.MouseWheel != 0 && std::isfinite(io.MouseWheel) && puntatore_valido) {
    const double z2 = limita_zoom(v.zoom + io.MouseWheel * ZOOM_PER_SCATTO);
    // At a zoom limit nothing changes, and a centre that follows the reference isn't detached for
    // nothing.
    if (z2 != v.zoom) {
      const double ox = io.MousePos.x - centro_schermo.x;
      const double oy = io.MousePos.y - centro_schermo.y;
      const double f = std::exp2(z2 - v.zoom);
      // The world pixel under the pointer, rescaled to the new zoom. One level in, with centre
      // 1000 and the pointer 100 to its right, it is 2200; the new centre becomes 2100, again 100
      // to its left.
      const PuntoMondo sotto{(v.centro.x + ox) * f, (v.centro.y + oy) * f};
      memoria.imposta_zoom(z2);
      memoria.stacca(da_mondo({sotto.x - ox, sotto.y - oy}, z2, lato));
      v = vista_di(memoria, riferimento, lato, centro_schermo);
    }
  }
  out.proiettore = Proiettore(v.centro, v.zoom, centro_schermo, lato);

  // Tiles of the nearest whole zoom, never above what the source has: above it the tiles
  // of its highest zoom are enlarged.
  const int zoom_sorgente = std::clamp(sorgente.zoom_massimo(), 0, 30);
  // At zoom 16.5 this rounds to 17 and 256-pixel tiles are drawn about 181 wide. With a source
  // that ends at 15 they are drawn about 724 wide.
  const int zt = std::clamp(static_cast<int>(std::lround(v.zoom)), 0, zoom_sorgente);
  const double scala = std::exp2(v.zoom - zt);
  const double lato_schermo = lato * scala;
  const PuntoMondo c{v.centro.x / scala, v.centro.y / scala};  // world pixels at zoom zt
  const std::int64_t n = std::int64_t{1} << zt;
  const double meta_w = dimensione.x / 2.0 / scala, meta_h = dimensione.y / 2.0 / scala;
  // Columns aren't limited, because the world repeats sideways. Rows are, since there is nothing
  // above or below it; if none is in view, y0 exceeds y1 and the loops do nothing.
  const auto x0 = static_cast<std::int64_t>(std::floor((c.x - meta_w) / lato));
  const auto x1 = static_cast<std::int64_t>(std::floor((c.x + meta_w) / lato));
  const auto y0 = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor((c.y - meta_h) / lato)));
  const auto y1 = std::min<std::int64_t>(n - 1, static_cast<std::int64_t>(std::floor((c.y + meta_h) / lato)));

  struct Posto {
    IdTile id;
    ImVec2 a, b;
    double distanza;
  };
  std::vector<Posto> posti;
  for (std::int64_t y = y0; y <= y1; ++y) {
    for (std::int64_t x = x0; x <= x1; ++x) {
      // Placed by the unwrapped column, while the id below uses the wrapped one. With two columns,
      // x = -1 shows tile 1 to the left of tile 0.
      const double sx = centro_schermo.x + (x * lato - c.x) * scala;
      const double sy = centro_schermo.y + (y * lato - c.y) * scala;
      const double dx = sx + lato_schermo / 2 - centro_schermo.x, dy = sy + lato_schermo / 2 - centro_schermo.y;
      posti.push_back({{zt, avvolgi_colonna(x, zt), y},
                       ImVec2(static_cast<float>(sx), static_cast<float>(sy)),
                       ImVec2(static_cast<float>(sx + lato_schermo), static_cast<float>(sy + lato_schermo)),
                       dx * dx + dy * dy});
    }
  }
  // The centre first: it is what the user looks at, and it gets the queue first.
  std::sort(posti.begin(), posti.end(), [](const Posto& a, const Posto& b) { return a.distanza < b.distanza; });

  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->PushClipRect(p0, p1, true);
  for (const Posto& p : posti) {
    // Asked for in sorted order, and again each frame while it is missing.
    if (!strato.in_memoria(p.id)) strato.richiedi(p.id);
    disegna_tile(dl, strato, p.id, p.a, p.b);
  }
  dl->PopClipRect();
  return out;
}

}  // namespace mappa_widget
