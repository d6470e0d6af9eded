#pragma once
// Map memory: where the map looks. The centre follows the map's reference position until
// it is detached at a point of its own; the zoom is a fractional level of the
// Web-Mercator tile pyramid.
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
  Posizione centro(Posizione riferimento) const { return centro_.value_or(riferimento); }

  double zoom() const { return zoom_; }
  void imposta_zoom(double z) { zoom_ = z; }

 private:
  std::optional<Posizione> centro_;
  double zoom_ = 16.0;
};

}  // namespace mappa_widget
