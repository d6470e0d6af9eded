/*
 * Forms the tile addresses that StratoTile uses as download URL, disk cache key and texture name.
 */
#include "mappa/widget/sorgente.h"

namespace mappa_widget {

// Trailing slashes go, so indirizzo can add its own without doubling.
SorgenteOpenStreetMap::SorgenteOpenStreetMap(std::string base) : base_(std::move(base)) {
  while (!base_.empty() && base_.back() == '/') base_.pop_back();
}

std::string SorgenteOpenStreetMap::indirizzo(const IdTile& t) const {
  return base_ + "/" + std::to_string(t.z) + "/" + std::to_string(t.x) + "/" +
         std::to_string(t.y) + ".png";
}

Attribuzione SorgenteOpenStreetMap::attribuzione() const {
  return {"OpenStreetMap contributors", COPYRIGHT_OPENSTREETMAP};
}

}  // namespace mappa_widget
