#pragma once
// The settings record of "impostazioni.json", its background enum, and the per-user
// folders.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "model/json.h"
#include "piattaforma/esito.h"

namespace model {

// The release repository the update check looks at by default (server, owner, repository).
inline constexpr const char* REPO_AGGIORNAMENTI_PREDEFINITO =
    "https://git.vadora.example/vadora/vadora-lavori";

struct Coordinate {
  double lat = 0.0;
  double lon = 0.0;
};

// Default map centre, the map's reference position and the whole-region view.
inline constexpr Coordinate CENTRO_REGIONE{46.3, 8.88};

// The number indexes the tile layers.
enum class Sfondo : std::uint8_t {
  SwisstopoCarta = 0,
  SwisstopoGrigia = 1,
  SwisstopoFoto = 2,
  OpenStreetMap = 3,
};

std::string_view nome_sfondo(Sfondo s);
// Exact, case-sensitive match of a variant name.
std::optional<Sfondo> sfondo_da_nome(std::string_view nome);
// "unknown variant `{nome}`, expected one of `SwisstopoCarta`, ..."
std::string errore_variante_sfondo(std::string_view nome);

struct Impostazioni {
  std::string archivio_base;
  std::string file_dati;
  Sfondo sfondo = Sfondo::SwisstopoCarta;
  bool mostra_etichette = true;
  double ultima_lat = CENTRO_REGIONE.lat;
  double ultima_lon = CENTRO_REGIONE.lon;
  double ultimo_zoom = 9.0;
  std::string titolo = "Mappa lavori Vadora";
  std::string sottotitolo;
  bool controlla_aggiornamenti = true;
  std::string repo_aggiornamenti = REPO_AGGIORNAMENTI_PREDEFINITO;
};

// Per-user folders. Each is the known-folder form only when both the roaming and the
// local application-data folders are found; otherwise the fallback.
std::filesystem::path cartella_impostazioni();            // fallback "."
std::filesystem::path cartella_cache_tiles();             // fallback "tiles-cache"
std::optional<std::filesystem::path> cartella_legacy();   // no fallback

// The defaults; `file_dati` is the settings folder joined with "lavori.json".
Impostazioni impostazioni_predefinite();

json::Result<Impostazioni> leggi_impostazioni(std::string_view testo);
std::string scrivi_impostazioni(const Impostazioni& i);

// Writes cartella_impostazioni()/"impostazioni.json" atomically. An existing file that
// cannot be read or parsed is first kept beside as "impostazioni.json.bak", so that a
// hand-edited file with one typo is not lost when the defaults replace it.
piattaforma::Esito salva_impostazioni(const Impostazioni& i);

struct StatoDati;
// Copies the map view into the settings and saves them; an error becomes the message.
// `centro` is the map memory's own centre, when it holds one (else CENTRO_REGIONE).
void salva_vista_mappa(StatoDati& stato, std::optional<Coordinate> centro, double zoom);

// One-time copy of the legacy folder's files into the settings folder.
void migra_impostazioni_legacy(const std::filesystem::path& cartella);

// The start-up load: migration when the settings file is missing, then the file or the
// defaults. Never fails and shows nothing.
// A settings file that is there but cannot be read or parsed gives the defaults; then
// `avviso`, when given, receives the text that tells the user so (`testo_impostazioni_perse`).
Impostazioni carica_impostazioni(std::optional<std::string>* avviso = nullptr);

// The message of a settings file that could not be read: the reader's text and where the
// old file is kept.
std::string testo_impostazioni_perse(std::string_view errore, const std::filesystem::path& copia);

}  // namespace model

template <>
struct json::Codec<model::Sfondo> {
  static void read(json::Reader& r, model::Sfondo& s);
  static void write(json::Writer& w, model::Sfondo s) { w.string(model::nome_sfondo(s)); }
};

template <>
struct json::Record<model::Impostazioni> {
  static constexpr std::string_view name = "Impostazioni";
  static constexpr auto fields() {
    using model::Impostazioni;
    return std::make_tuple(
        json::field("archivio_base", &Impostazioni::archivio_base),
        json::field("file_dati", &Impostazioni::file_dati),
        json::field("sfondo", &Impostazioni::sfondo),
        json::field("mostra_etichette", &Impostazioni::mostra_etichette),
        json::field("ultima_lat", &Impostazioni::ultima_lat),
        json::field("ultima_lon", &Impostazioni::ultima_lon),
        json::field("ultimo_zoom", &Impostazioni::ultimo_zoom),
        json::field("titolo", &Impostazioni::titolo),
        json::field("sottotitolo", &Impostazioni::sottotitolo),
        json::field("controlla_aggiornamenti", &Impostazioni::controlla_aggiornamenti),
        json::field("repo_aggiornamenti", &Impostazioni::repo_aggiornamenti));
  }
  static model::Impostazioni defaults() { return model::impostazioni_predefinite(); }
};
