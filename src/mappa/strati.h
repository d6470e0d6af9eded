#pragma once
// The four background layers: three of the national mapping agency's WMTS service and
// OpenStreetMap, in the order of the `Sfondo` values, with what the map overlay shows as
// their attribution.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "mappa/widget/sorgente.h"
#include "mappa/widget/strato.h"
#include "piattaforma/servizi_ui.h"

namespace mappa {

inline constexpr const char* SERVER_WMTS = "https://wmts.geo.admin.ch";
inline constexpr const char* SITO_SWISSTOPO = "https://www.swisstopo.admin.ch/";

struct StratoWmts {
  std::string_view id_strato;
  std::uint8_t zoom_massimo;
};

// Indexed by `Sfondo`: colour map, grey map, aerial imagery.
inline constexpr std::array<StratoWmts, 3> STRATI_WMTS = {{
    {"ch.swisstopo.pixelkarte-farbe", 18},
    {"ch.swisstopo.pixelkarte-grau", 18},
    {"ch.swisstopo.swissimage", 19},
}};

struct AttribuzioneSfondo {
  std::string_view testo;
  std::string_view link;
};

// What the overlay shows for the layer on screen, by `Sfondo`.
inline constexpr std::array<AttribuzioneSfondo, 4> ATTRIBUZIONI = {{
    {"© swisstopo", SITO_SWISSTOPO},
    {"© swisstopo", SITO_SWISSTOPO},
    {"© swisstopo", SITO_SWISSTOPO},
    {"© OpenStreetMap contributors", mappa_widget::COPYRIGHT_OPENSTREETMAP},
}};

// "{server}/1.0.0/{id_strato}/default/current/3857/{z}/{x}/{y}.jpeg".
std::string scarica_tile_wmts(const StratoWmts& strato, const mappa_widget::IdTile& t,
                              std::string_view server = SERVER_WMTS);

class SorgenteWmts : public mappa_widget::SorgenteTile {
 public:
  explicit SorgenteWmts(StratoWmts strato, std::string server = SERVER_WMTS)
      : strato_(strato), server_(std::move(server)) {}
  std::string indirizzo(const mappa_widget::IdTile& t) const override {
    return scarica_tile_wmts(strato_, t, server_);
  }
  int zoom_massimo() const override { return strato_.zoom_massimo; }
  mappa_widget::Attribuzione attribuzione() const override { return {"© swisstopo", SITO_SWISSTOPO}; }

 private:
  StratoWmts strato_;
  std::string server_;
};

// The same fetch options for every layer: the tile cache folder, our user agent and six
// downloads at a time.
mappa_widget::OpzioniFetch opzioni_tile(const std::filesystem::path& cartella_cache);

std::unique_ptr<mappa_widget::StratoTile> nuovo_strato_wmts(const StratoWmts& strato,
                                                            mappa_widget::OpzioniFetch opzioni,
                                                            piattaforma::Ridisegno ridisegno,
                                                            std::string server = SERVER_WMTS);
std::unique_ptr<mappa_widget::StratoTile> nuovo_strato_osm(
    mappa_widget::OpzioniFetch opzioni, piattaforma::Ridisegno ridisegno,
    std::string server = mappa_widget::SERVER_OPENSTREETMAP);

using Strati = std::array<std::unique_ptr<mappa_widget::StratoTile>, 4>;

struct ServerTile {
  std::string wmts = SERVER_WMTS;
  std::string osm = mappa_widget::SERVER_OPENSTREETMAP;
};

// The four layers in `Sfondo` order, each with its own fetch thread; the cache folder is
// asked anew for each layer (they all get the same one).
Strati crea_strati(const std::function<std::filesystem::path()>& cartella_cache,
                   const piattaforma::Ridisegno& ridisegno, const ServerTile& server = {});

}  // namespace mappa
