/*
 * Converts between geographic positions, Web Mercator world pixels and tile indices. The world is
 * a square with its origin at the north-west corner and a side of the tile size times two to the
 * zoom. Longitudes and columns wrap around, while latitudes and rows stop at the edge.
 */
#include "mappa/widget/proiezione.h"

#include <algorithm>
#include <limits>
#include <cmath>
#include <numbers>

namespace mappa_widget {

double limita_lat(double lat) {
  if (std::isnan(lat)) return lat;
  return std::clamp(lat, -LAT_MASSIMA, LAT_MASSIMA);
}

// Results lie from -180 up to but not including 180: 190 becomes -170 and -190 becomes 170. Values
// already in range return unchanged, without rounding.
double avvolgi_lon(double lon) {
  if (!std::isfinite(lon)) return std::numeric_limits<double>::quiet_NaN();
  if (lon >= -180.0 && lon < 180.0) return lon;
  double r = std::fmod(lon + 180.0, 360.0);
  if (r < 0) r += 360.0;
  r -= 180.0;
  // fmod can round up to exactly 180 for tiny negative inputs
  return r >= 180.0 ? -180.0 : r;
}

double limita_zoom(double z, double ripiego) {
  // Infinities take the fallback too, and the fallback isn't clamped.
  if (!std::isfinite(z)) return ripiego;
  return std::clamp(z, ZOOM_MINIMO, ZOOM_MASSIMO);
}

Posizione centro_valido(Posizione p, Posizione ripiego) {
  // One bad coordinate discards both, so a position never mixes two sources.
  if (!std::isfinite(p.lat) || !std::isfinite(p.lon)) return ripiego;
  return {limita_lat(p.lat), avvolgi_lon(p.lon)};
}

PuntoMondo a_mondo(Posizione p, double z, double lato) {
  const double n = lato * std::exp2(z);
  const double lat = limita_lat(p.lat) * std::numbers::pi / 180.0;
  // The longitude isn't wrapped here; callers do that where it matters. At zoom 1 with 256-pixel
  // tiles, latitude 0 and longitude 0 give 256, 256.
  const double x = (p.lon + 180.0) / 360.0 * n;
  const double y = (1.0 - std::asinh(std::tan(lat)) / std::numbers::pi) / 2.0 * n;
  return {x, y};
}

PuntoMondo mondo_unitario(Posizione p) {
  return a_mondo({p.lat, std::isfinite(p.lon) ? avvolgi_lon(p.lon) : p.lon}, 0.0, 1.0);
}

Posizione da_mondo(PuntoMondo m, double z, double lato) {
  const double n = lato * std::exp2(z);
  // Points above or below the world take its edge. Horizontally they wrap: 1.25 worlds from the
  // left is 270 degrees, so -90.
  const double y = std::isnan(m.y) ? m.y : std::clamp(m.y, 0.0, n);
  const double lon = m.x / n * 360.0 - 180.0;
  const double lat = std::atan(std::sinh(std::numbers::pi * (1.0 - 2.0 * y / n))) * 180.0 /
                     std::numbers::pi;
  return {limita_lat(lat), std::isfinite(lon) ? avvolgi_lon(lon) : lon};
}

std::int64_t avvolgi_colonna(std::int64_t x, int z) {
  const std::int64_t n = std::int64_t{1} << std::clamp(z, 0, 30);
  // The remainder takes the sign of x: with 8 columns, -1 gives -1 and then column 7.
  std::int64_t r = x % n;
  return r < 0 ? r + n : r;
}

IdTile tile_di(Posizione p, int z) {
  z = std::clamp(z, 0, 30);
  const std::int64_t n = std::int64_t{1} << z;
  Posizione c = centro_valido(p, {0.0, 0.0});
  // With a side of 1 the world is measured in tiles, so the whole part is the index. At zoom 3 the
  // point 0, 0 falls in tile 4, 4.
  PuntoMondo m = a_mondo(c, z, 1.0);
  auto intero = [n](double v) {
    // v is finite here; clamp before the cast so it is always defined
    return static_cast<std::int64_t>(std::clamp(std::floor(v), 0.0, static_cast<double>(n - 1)));
  };
  return {z, intero(m.x), intero(m.y)};
}

IdTile tile_coprente(IdTile t, int zoom_massimo) {
  if (t.z <= zoom_massimo) return t;
  const int d = t.z - zoom_massimo;
  // Each level dropped halves the indices: tile 20, 9 at zoom 5 is covered by 5, 2 at zoom 3.
  return {zoom_massimo, t.x >> d, t.y >> d};
}

}  // namespace mappa_widget
