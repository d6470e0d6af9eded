#include "mappa/geometria_overlay.h"

namespace mappa {

bool pin_in_vista(const ImRect& m, ImVec2 p) {
  const float k = MARGINE_CULLING;
  return m.Min.x - k <= p.x && p.x <= m.Max.x + k && m.Min.y - k <= p.y && p.y <= m.Max.y + k;
}

ImRect area_pin(ImVec2 p) { return ImRect(p.x - 13.0f, p.y - 38.0f, p.x + 13.0f, p.y + 2.0f); }

ImRect area_segnaposto(ImVec2 p) {
  return ImRect(p.x - 12.0f, p.y - 12.0f, p.x + 12.0f, p.y + 12.0f);
}

bool mostra_etichetta(bool evidenziato, bool interruttore, double zoom) {
  return evidenziato || (interruttore && zoom >= ZOOM_ETICHETTE);
}

ImVec2 angolo_etichetta(ImVec2 p, ImVec2 m) { return ImVec2(p.x - m.x / 2.0f, p.y + 5.0f); }

ImRect riquadro_etichetta(ImVec2 p, ImVec2 m) {
  return ImRect(p.x - m.x / 2.0f - 5.0f, p.y + 3.0f, p.x + m.x / 2.0f + 5.0f,
                p.y + 5.0f + m.y + 2.0f);
}

ImVec2 angolo_banner(const ImRect& mappa, ImVec2 m) {
  const float cx = (mappa.Min.x + mappa.Max.x) / 2.0f;
  return ImVec2(cx - m.x / 2.0f, mappa.Min.y + 16.0f);
}

ImRect riquadro_banner(const ImRect& mappa, ImVec2 m) {
  const ImVec2 a = angolo_banner(mappa, m);
  return ImRect(a.x - 16.0f, a.y - 10.0f, a.x + m.x + 16.0f, a.y + m.y + 10.0f);
}

ImRect quadrato_zoom(const ImRect& m, int i) {
  const float dy = 38.0f * static_cast<float>(i);
  return ImRect(m.Max.x - 46.0f, m.Min.y + 14.0f + dy, m.Max.x - 14.0f, m.Min.y + 46.0f + dy);
}

ImVec2 centro_zoom(const ImRect& m, int i) {
  return ImVec2(m.Max.x - 30.0f, m.Min.y + 30.0f + 38.0f * static_cast<float>(i));
}

ImRect rettangolo_attribuzione(const ImRect& m, ImVec2 s) {
  return ImRect(m.Max.x - 8.0f - s.x, m.Max.y - 4.0f - s.y, m.Max.x - 8.0f, m.Max.y - 4.0f);
}

ImRect riquadro_attribuzione(const ImRect& m, ImVec2 s) {
  return ImRect(m.Max.x - 12.0f - s.x, m.Max.y - 6.0f - s.y, m.Max.x - 4.0f, m.Max.y - 2.0f);
}

FiltroGeografico filtro_geografico(double lat_alto, double lon_sinistra, double lat_basso,
                                   double lon_destra, double ampiezza_lon, double lat_limite) {
  FiltroGeografico f;
  // At the world's top or bottom edge the projection clamps latitudes onto the edge, so
  // a job beyond it may still show there.
  if (lat_alto < lat_limite) f.lat_max = lat_alto;
  if (lat_basso > -lat_limite) f.lat_min = lat_basso;
  // Longitudes wrap: the corners' values mean a box only when the map covers well under
  // half the world and does not cross the antimeridian.
  const double ampiezza = lon_destra - lon_sinistra;
  if (ampiezza_lon > 0.0 && ampiezza_lon < 180.0 && std::abs(ampiezza - ampiezza_lon) < 1e-3 * ampiezza_lon + 1e-9) {
    f.lon_min = lon_sinistra;
    f.lon_max = lon_destra;
  }
  return f;
}

std::size_t AreeOverlay::aggiungi(const ImRect& rett, TipoArea tipo) {
  ImRect r = rett;
  r.ClipWithFull(visibile_);
  aree_.push_back(Area{r, tipo});
  return aree_.size() - 1;
}

std::ptrdiff_t AreeOverlay::sopra(ImVec2 p) const {
  for (std::size_t i = aree_.size(); i-- > 0;) {
    const ImRect& r = aree_[i].rett;
    // Inclusive on every edge, as the toolkit's hit test; an area cut away has Min > Max.
    if (r.Min.x <= p.x && p.x <= r.Max.x && r.Min.y <= p.y && p.y <= r.Max.y) {
      return static_cast<std::ptrdiff_t>(i);
    }
  }
  return -1;
}

}  // namespace mappa
