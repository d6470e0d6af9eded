#pragma once
// A tile layer: one tile source, an in-memory cache of the most recently used tiles as
// textures, and one fetch thread of its own that downloads (libcurl multi, a bounded number
// of transfers at a time), consults the shared disk cache and decodes tiles. The UI thread
// only queues requests and uploads finished pixels; it never waits on the thread.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "mappa/widget/proiezione.h"
#include "mappa/widget/sorgente.h"
#include "piattaforma/servizi_ui.h"

namespace mappa_widget {

struct OpzioniFetch {
  std::optional<std::filesystem::path> cartella_cache;
  std::optional<std::string> agente_utente;
  int download_paralleli = 6;
  // A certificate bundle trusted in place of the system's (a private tile server).
  std::optional<std::filesystem::path> certificati_ca;
  // Clocks, replaceable in tests: wall time in Unix seconds for HTTP freshness, and a
  // monotonic one for retrying tiles that failed.
  std::function<std::int64_t()> adesso_unix;
  std::function<std::chrono::steady_clock::time_point()> adesso_monotono;
  // A tile that failed is not asked again before this much time.
  std::chrono::seconds riprova_dopo{30};
};

class StratoTile {
 public:
  static constexpr std::size_t TILE_IN_MEMORIA = 256;
  static constexpr std::size_t CAPACITA_CODE = 6;

  StratoTile(std::shared_ptr<const SorgenteTile> sorgente, OpzioniFetch opzioni,
             piattaforma::Ridisegno ridisegno);
  ~StratoTile();
  StratoTile(const StratoTile&) = delete;
  StratoTile& operator=(const StratoTile&) = delete;

  const SorgenteTile& sorgente() const { return *sorgente_; }

  // --- UI thread only ---
  // Takes the tiles the fetch thread finished and makes textures of them.
  void ricevi(piattaforma::ServiziUi& ui);
  // The tile's texture when it is in memory; marks it as just used.
  piattaforma::TexturePtr tile(const IdTile& t);
  bool in_memoria(const IdTile& t) const { return memoria_.contains(t); }
  // Asks the fetch thread for a tile that is neither in memory nor on its way nor failed
  // recently. False when it was not queued (already known, or the queue is full).
  bool richiedi(const IdTile& t);
  bool in_arrivo(const IdTile& t) const { return in_arrivo_.contains(t); }
  std::size_t tile_in_memoria() const { return memoria_.size(); }
  std::size_t richieste_pendenti() const { return in_arrivo_.size(); }

  struct Condiviso;

 private:
  void metti_in_memoria(const IdTile& t, piattaforma::TexturePtr tex);

  std::shared_ptr<const SorgenteTile> sorgente_;
  OpzioniFetch opzioni_;
  std::unique_ptr<Condiviso> condiviso_;

  struct Voce {
    piattaforma::TexturePtr texture;
    std::list<IdTile>::iterator pos;
  };
  std::list<IdTile> uso_;  // most recently used first
  std::unordered_map<IdTile, Voce, HashIdTile> memoria_;
  std::unordered_set<IdTile, HashIdTile> in_arrivo_;
  std::unordered_map<IdTile, std::chrono::steady_clock::time_point, HashIdTile> falliti_;
};

}  // namespace mappa_widget
