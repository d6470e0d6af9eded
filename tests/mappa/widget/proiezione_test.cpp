/*
 * Pins the arithmetic that places the map: positions in degrees become world pixels and tile
 * numbers, and pixels turn back into degrees. The cases work on plain values, without a window or
 * a server, so a failure here points at the formulas. They also fix how out-of-range and
 * non-finite input is clamped, wrapped or replaced, how tiles above a source's top zoom map to
 * coarser ones, and how tile addresses are built.
 */
#include "mappa/widget/proiezione.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "mappa/widget/memoria.h"
#include "mappa/widget/sorgente.h"

using namespace mappa_widget;

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
}  // namespace

TEST(Proiezione, NumeriDiTileNotiInAlcuniLuoghi) {
  struct Caso {
    double lat, lon;
    int z;
    std::int64_t x, y;
  };
  // For the first row, (8.88 + 180) / 360 * 512 = 268.6, cut down to column 268. Longitude -0.0015
  // lies just west of the meridian, so it must stay in 16383 and not round up to 16384.
  const Caso casi[] = {
      {46.3, 8.88, 9, 268, 181},          {47.3769, 8.5417, 10, 536, 358},
      {51.4779, -0.0015, 15, 16383, 10900}, {-33.8568, 151.2153, 12, 3768, 2457},
      {40.7128, -74.006, 13, 2411, 3080},  {46.0101, 8.96, 16, 34399, 23312},
      {0.0, 0.0, 1, 1, 1},                 {10.0, -170.0, 0, 0, 0},
  };
  for (const Caso& c : casi) {
    const IdTile t = tile_di({c.lat, c.lon}, c.z);
    EXPECT_EQ(t.z, c.z);
    EXPECT_EQ(t.x, c.x) << c.lat << "," << c.lon << " z" << c.z;
    EXPECT_EQ(t.y, c.y) << c.lat << "," << c.lon << " z" << c.z;
  }
}

TEST(Proiezione, AndataERitornoSenzaPerdita) {
  const Posizione luoghi[] = {{46.3, 8.88}, {-85.0, -179.999}, {85.0, 179.5}, {0.0, 0.0}, {-12.5, 45.25}};
  for (double z : {0.0, 3.7, 9.0, 16.0, 26.0}) {
    for (const Posizione& p : luoghi) {
      const Posizione q = da_mondo(a_mondo(p, z), z);
      EXPECT_NEAR(q.lat, p.lat, 1e-9) << z;
      EXPECT_NEAR(q.lon, p.lon, 1e-9) << z;
    }
  }
  // World pixels: the origin is the north-west corner, the equator and meridian the middle.
  const PuntoMondo m = a_mondo({0.0, 0.0}, 2.0);
  // At zoom 2 the world is 4 tiles of 256 pixels, 1024 across, so its middle is 512.
  EXPECT_DOUBLE_EQ(m.x, 512.0);
  EXPECT_NEAR(m.y, 512.0, 1e-9);
}

TEST(Proiezione, PoliELongitudiniFuoriScalaRestanoFinite) {
  // Latitude 90 (which the search accepts) is clamped to the projection's limit.
  for (double lat : {90.0, -90.0, 1e300, -1e300}) {
    const PuntoMondo m = a_mondo({lat, 8.0}, 12.0);
    EXPECT_TRUE(std::isfinite(m.y)) << lat;
    const IdTile t = tile_di({lat, 8.0}, 12);
    // Zoom 12 has rows 0 to 4095; a clamped pole must land in the first or last one, not one past
    // it.
    EXPECT_EQ(t.y, lat > 0 ? 0 : 4095);
  }
  EXPECT_DOUBLE_EQ(limita_lat(90.0), LAT_MASSIMA);
  EXPECT_DOUBLE_EQ(limita_lat(-91.0), -LAT_MASSIMA);
  EXPECT_NEAR(da_mondo({0.0, -1e9}, 3.0).lat, LAT_MASSIMA, 1e-9);

  struct Lon {
    double in, out;
  };
  // Wrapped longitudes lie in [-180, 180): 540 - 360 = 180, which becomes -180, so the
  // antimeridian has a single value.
  for (Lon c : {Lon{540.0, -180.0}, Lon{180.0, -180.0}, Lon{-180.0, -180.0}, Lon{190.0, -170.0},
                Lon{-190.0, 170.0}, Lon{8.88, 8.88}, Lon{-720.5, -0.5}}) {
    EXPECT_NEAR(avvolgi_lon(c.in), c.out, 1e-9) << c.in;
  }
  EXPECT_TRUE(std::isnan(avvolgi_lon(INF)));
  EXPECT_EQ(tile_di({46.3, 8.88 + 360.0}, 9), tile_di({46.3, 8.88}, 9));
}

TEST(Proiezione, CentroNonFinitoRicadeSulRipiego) {
  const Posizione regione{46.3, 8.88};
  // One bad coordinate discards the pair: {46.0, INF} yields the fallback's 46.3, not 46.0.
  for (Posizione p : {Posizione{NaN, 8.0}, Posizione{46.0, INF}, Posizione{-INF, NaN}}) {
    const Posizione c = centro_valido(p, regione);
    EXPECT_EQ(c.lat, regione.lat);
    EXPECT_EQ(c.lon, regione.lon);
    // Tile numbers of a position that is not a number are still defined.
    const IdTile t = tile_di(p, 18);
    EXPECT_GE(t.x, 0);
    EXPECT_LT(t.x, std::int64_t{1} << 18);
  }
  // Finite but out-of-range values are corrected, not replaced: 95 is clamped and 370 wraps to 10.
  const Posizione c = centro_valido({95.0, 370.0}, regione);
  EXPECT_DOUBLE_EQ(c.lat, LAT_MASSIMA);
  EXPECT_NEAR(c.lon, 10.0, 1e-9);

  MemoriaMappa m;
  EXPECT_TRUE(m.segue_riferimento());
  // A NaN centre still counts as detached; the fallback is applied only when the centre is read.
  m.stacca({NaN, 8.0});
  EXPECT_FALSE(m.segue_riferimento());
  EXPECT_EQ(m.centro(regione).lat, 46.3);
  m.stacca({45.0, 9.0});
  EXPECT_EQ(m.centro(regione).lat, 45.0);
  m.segui_riferimento();
  EXPECT_FALSE(m.centro_staccato().has_value());
}

TEST(Proiezione, ZoomLimitatoAZeroVentisei) {
  EXPECT_EQ(limita_zoom(-1.0), 0.0);
  EXPECT_EQ(limita_zoom(30.0), 26.0);
  EXPECT_EQ(limita_zoom(12.25), 12.25);
  EXPECT_EQ(limita_zoom(NaN), 16.0);
  // Infinity is not clamped to 26: like NaN it takes the fallback, 16 unless the caller passes
  // another.
  EXPECT_EQ(limita_zoom(INF, 9.0), 9.0);
}

TEST(Proiezione, SopraLoZoomMassimoLaTileCoprente) {
  // Two zooms down divides by 4, dropping the remainder: 8598 / 4 gives 2149 and 5810 / 4 gives
  // 1452.
  const IdTile t = tile_coprente({20, 8598, 5810}, 18);
  EXPECT_EQ(t, (IdTile{18, 2149, 1452}));
  EXPECT_EQ(tile_coprente({19, 7, 9}, 19), (IdTile{19, 7, 9}));
  EXPECT_EQ(tile_coprente({26, (1 << 26) - 1, 0}, 19), (IdTile{19, (1 << 19) - 1, 0}));
  // The covering tile holds the place of every one of its sub-tiles.
  const Posizione p{46.01, 8.95};
  EXPECT_EQ(tile_coprente(tile_di(p, 22), 18), tile_di(p, 18));
  // Zoom 3 has columns 0 to 7, so stepping off one edge enters at the other.
  EXPECT_EQ(avvolgi_colonna(-1, 3), 7);
  EXPECT_EQ(avvolgi_colonna(8, 3), 0);
}

TEST(SorgenteOpenStreetMap, IndirizzoEAttribuzione) {
  SorgenteOpenStreetMap osm;
  EXPECT_EQ(osm.indirizzo({5, 16, 11}), "https://tile.openstreetmap.org/5/16/11.png");
  EXPECT_EQ(osm.zoom_massimo(), 19);
  EXPECT_EQ(osm.dimensione_tile(), 256);
  EXPECT_EQ(osm.attribuzione().testo, "OpenStreetMap contributors");
  EXPECT_EQ(osm.attribuzione().link, "https://www.openstreetmap.org/copyright");
  // The base already ends in a slash, and the address must not double it.
  SorgenteOpenStreetMap locale("http://127.0.0.1:8080/osm/");
  EXPECT_EQ(locale.indirizzo({0, 0, 0}), "http://127.0.0.1:8080/osm/0/0/0.png");
}
