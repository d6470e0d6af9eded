#pragma once
// Map memory: where the map looks. The centre follows the map's reference position until
// it is detached at a point of its own; the zoom is a fractional level of the
// Web-Mercator tile pyramid.
#include <cmath>
#include <optional>

namespace mappa_widget {

struct Posizione {
  double lat = 0.0;
  double lon = 0.0;
};

class MemoriaMappa {
 public:
  // The detached centre, when the memory holds one of its own.
  std::optional<Posizione> centro_staccato() const { return centro_; }
  void stacca(Posizione centro) { centro_ = centro; }
  void segui_riferimento() { centro_.reset(); }
  bool segue_riferimento() const { return !centro_.has_value(); }
  // The centre to draw: a detached centre that is not finite (a corrupt stored position)
  // falls back to the reference, so the map never gets stuck on an undefined point.
  Posizione centro(Posizione riferimento) const {
    if (!centro_ || !std::isfinite(centro_->lat) || !std::isfinite(centro_->lon))
      return riferimento;
    return *centro_;
  }

  double zoom() const { return zoom_; }
  void imposta_zoom(double z) { zoom_ = z; }

 private:
  std::optional<Posizione> centro_;
  double zoom_ = 16.0;
};

}  // namespace mappa_widget
