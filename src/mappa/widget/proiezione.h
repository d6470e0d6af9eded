#pragma once
// Web-Mercator (EPSG:3857) as slippy maps use it: the world at zoom z is a square of
// tile_size * 2^z pixels, x growing eastwards and y southwards from the north-west corner.
// Every function here is total: latitudes are clamped to the projection's limit, longitudes
// wrapped, so no input can give infinite or undefined tile numbers.
#include <cstdint>

#include "mappa/widget/memoria.h"

namespace mappa_widget {

inline constexpr double LAT_MASSIMA = 85.0511287798;
inline constexpr double ZOOM_MINIMO = 0.0;
inline constexpr double ZOOM_MASSIMO = 26.0;

// Latitude clamped to ±LAT_MASSIMA; NaN stays NaN.
double limita_lat(double lat);
// Longitude wrapped into [-180, 180); ±inf and NaN give NaN.
double avvolgi_lon(double lon);
// Zoom clamped to 0..26; a non-finite zoom gives `ripiego`.
double limita_zoom(double z, double ripiego = 16.0);
// A usable map centre: the position with its latitude clamped and longitude wrapped, or
// `ripiego` when either coordinate is not finite.
Posizione centro_valido(Posizione p, Posizione ripiego);

struct PuntoMondo {
  double x = 0.0;
  double y = 0.0;
};

// World pixel coordinates at fractional zoom `z` for tiles of `lato` pixels.
PuntoMondo a_mondo(Posizione p, double z, double lato = 256.0);
// The position on the world at zoom 0 with tiles of 1 pixel (longitude wrapped first), which
// a_mondo scales by tile size times 2^z.
PuntoMondo mondo_unitario(Posizione p);
// Inverse of a_mondo; y is clamped to the world, x wraps.
Posizione da_mondo(PuntoMondo m, double z, double lato = 256.0);

struct IdTile {
  int z = 0;
  std::int64_t x = 0;
  std::int64_t y = 0;
  friend bool operator==(const IdTile&, const IdTile&) = default;
};

struct HashIdTile {
  std::size_t operator()(const IdTile& t) const noexcept {
    std::uint64_t h = static_cast<std::uint64_t>(t.z) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(t.x) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(t.y) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
  }
};

// The tile (integer zoom z, 0..30) that holds the position.
IdTile tile_di(Posizione p, int z);
// Column wrapped into 0..2^z-1 (the world repeats east and west); rows are not wrapped.
std::int64_t avvolgi_colonna(std::int64_t x, int z);
// Above the source's highest zoom the tile of that zoom that covers the same place.
IdTile tile_coprente(IdTile t, int zoom_massimo);

}  // namespace mappa_widget
