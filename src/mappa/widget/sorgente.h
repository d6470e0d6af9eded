#pragma once
// Tile sources: where the tiles of a layer come from and what the layer may ask for.
#include <cstdint>
#include <string>

#include "mappa/widget/proiezione.h"

namespace mappa_widget {

struct Attribuzione {
  std::string testo;
  std::string link;
};

class SorgenteTile {
 public:
  virtual ~SorgenteTile() = default;
  // Address of the tile of zoom z, column x, row y (0 ≤ x, y < 2^z).
  virtual std::string indirizzo(const IdTile& t) const = 0;
  virtual int dimensione_tile() const { return 256; }
  virtual int zoom_massimo() const = 0;
  virtual Attribuzione attribuzione() const = 0;
};

inline constexpr const char* SERVER_OPENSTREETMAP = "https://tile.openstreetmap.org";
inline constexpr const char* COPYRIGHT_OPENSTREETMAP = "https://www.openstreetmap.org/copyright";

// The public OpenStreetMap tiles: "{base}/{z}/{x}/{y}.png", 256 pixels, zoom up to 19.
// The base address is a parameter so that tests can point it at a local server.
class SorgenteOpenStreetMap : public SorgenteTile {
 public:
  explicit SorgenteOpenStreetMap(std::string base = SERVER_OPENSTREETMAP);
  std::string indirizzo(const IdTile& t) const override;
  int zoom_massimo() const override { return 19; }
  Attribuzione attribuzione() const override;

 private:
  std::string base_;
};

}  // namespace mappa_widget
