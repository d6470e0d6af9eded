/*
 * Builds the four background layers from their tile sources. crea_strati asks for the cache
 * folder, makes the options with opzioni_tile and hands them to one of two factories, each of
 * which wraps a source in a StratoTile; the WMTS source gets its tile addresses from
 * scarica_tile_wmts.
 */
#include "mappa/strati.h"

#include "interfaccia/versione.h"

namespace mappa {

// Only puts the address together; nothing is downloaded here. Trailing slashes go first, so a
// server ending in "//" gives the same address as one without. Tile z 8, x 133, y 91 ends in
// "/8/133/91.jpeg".
std::string scarica_tile_wmts(const StratoWmts& strato, const mappa_widget::IdTile& t,
                              std::string_view server) {
  std::string s(server);
  while (!s.empty() && s.back() == '/') s.pop_back();
  s += "/1.0.0/";
  s += strato.id_strato;
  s += "/default/current/3857/";
  s += std::to_string(t.z) + "/" + std::to_string(t.x) + "/" + std::to_string(t.y) + ".jpeg";
  return s;
}

mappa_widget::OpzioniFetch opzioni_tile(const std::filesystem::path& cartella_cache) {
  mappa_widget::OpzioniFetch o;
  o.cartella_cache = cartella_cache;
  o.agente_utente = interfaccia::AGENTE_UTENTE;
  o.download_paralleli = 6;
  return o;
}

// The source keeps its own copy of strato, but id_strato inside it is a view: its text must
// outlive the layer.
std::unique_ptr<mappa_widget::StratoTile> nuovo_strato_wmts(const StratoWmts& strato,
                                                            mappa_widget::OpzioniFetch opzioni,
                                                            piattaforma::Ridisegno ridisegno,
                                                            std::string server) {
  return std::make_unique<mappa_widget::StratoTile>(
      std::make_shared<SorgenteWmts>(strato, std::move(server)), std::move(opzioni), std::move(ridisegno));
}

std::unique_ptr<mappa_widget::StratoTile> nuovo_strato_osm(mappa_widget::OpzioniFetch opzioni,
                                                           piattaforma::Ridisegno ridisegno,
                                                           std::string server) {
  return std::make_unique<mappa_widget::StratoTile>(
      std::make_shared<mappa_widget::SorgenteOpenStreetMap>(std::move(server)), std::move(opzioni),
      std::move(ridisegno));
}

Strati crea_strati(const std::function<std::filesystem::path()>& cartella_cache,
                   const piattaforma::Ridisegno& ridisegno, const ServerTile& server) {
  Strati s;
  for (std::size_t i = 0; i < STRATI_WMTS.size(); ++i)
    s[i] = nuovo_strato_wmts(STRATI_WMTS[i], opzioni_tile(cartella_cache()), ridisegno, server.wmts);
  // The loop fills slots 0 to 2; this order must keep matching ATTRIBUZIONI.
  s[3] = nuovo_strato_osm(opzioni_tile(cartella_cache()), ridisegno, server.osm);
  return s;
}

}  // namespace mappa
