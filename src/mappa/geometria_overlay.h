#pragma once
// Where the overlay's pieces go on the map rectangle, and which interactive area the pointer
// is on. Pure functions of screen geometry, so each rule can be checked on its numbers.
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace mappa {

// A PIN whose tip lies farther than this outside the map is not drawn at all.
inline constexpr float MARGINE_CULLING = 40.0f;
// Labels of plain PINs show from this zoom on (with the labels switch on).
inline constexpr double ZOOM_ETICHETTE = 11.0;

// Tip inside the map grown by the culling margin, bounds included; NaN is outside.
bool pin_in_vista(const ImRect& mappa, ImVec2 punta);
// The PIN's interactive area, the same whatever the PIN's size.
ImRect area_pin(ImVec2 punta);
ImRect area_segnaposto(ImVec2 punto);

bool mostra_etichetta(bool evidenziato, bool interruttore, double zoom);
// Label text of size `misura` centred 5 below the tip, and its white box.
ImVec2 angolo_etichetta(ImVec2 punta, ImVec2 misura);
ImRect riquadro_etichetta(ImVec2 punta, ImVec2 misura);

// Placement banner: text centred 16 below the map's top, box grown by 16 and 10.
ImVec2 angolo_banner(const ImRect& mappa, ImVec2 misura);
ImRect riquadro_banner(const ImRect& mappa, ImVec2 misura);

// Zoom button i (0, 1, 2): a 32 x 32 square 14 from the right and top edges, 6 apart.
ImRect quadrato_zoom(const ImRect& mappa, int i);
ImVec2 centro_zoom(const ImRect& mappa, int i);

// Attribution text of size `misura` 8 from the right and 4 from the bottom; its box.
ImRect rettangolo_attribuzione(const ImRect& mappa, ImVec2 misura);
ImRect riquadro_attribuzione(const ImRect& mappa, ImVec2 misura);

// A latitude and longitude box around the map, a little larger than the culling margin: a
// job outside it cannot pass the screen test, so it is skipped without a projection. Bounds
// that cannot be trusted (the view reaching the world's edge, crossing the antimeridian,
// wider than half the world) stay infinite, and longitudes outside -180..180 are never
// excluded here, so the filter never drops a job the screen test would keep.
struct FiltroGeografico {
  double lat_min = -INFINITY;
  double lat_max = INFINITY;
  double lon_min = -INFINITY;
  double lon_max = INFINITY;

  bool esclude(double lat, double lon) const {
    if (lat < lat_min || lat > lat_max) return true;
    return lon >= -180.0 && lon < 180.0 && (lon < lon_min || lon > lon_max);
  }
};

// From the positions under the grown map's top-left and bottom-right corners, the span of
// longitude the grown map covers (its width times degrees per pixel) and the projection's
// latitude limit.
FiltroGeografico filtro_geografico(double lat_alto, double lon_sinistra, double lat_basso,
                                   double lon_destra, double ampiezza_lon, double lat_limite);
// How far beyond the culling margin the filter's box reaches, in pixels.
inline constexpr float MARGINE_FILTRO = MARGINE_CULLING + 2.0f;

enum class TipoArea : std::uint8_t { Segnaposto, Pin, Zoom, Attribuzione };

struct Area {
  ImRect rett;
  TipoArea tipo = TipoArea::Pin;
};

// The frame's areas in registration order: a later one lies above an earlier one. Each is
// cut to the map's visible rectangle; an area cut away entirely cannot be hit.
class AreeOverlay {
 public:
  explicit AreeOverlay(const ImRect& visibile) : visibile_(visibile) {}
  void reserve(std::size_t n) { aree_.reserve(n); }
  // Index of the new area.
  std::size_t aggiungi(const ImRect& rett, TipoArea tipo);
  // The uppermost area under the point, or -1.
  std::ptrdiff_t sopra(ImVec2 punto) const;
  const Area& operator[](std::size_t i) const { return aree_[i]; }
  std::size_t size() const { return aree_.size(); }

 private:
  ImRect visibile_;
  std::vector<Area> aree_;
};

}  // namespace mappa
