#pragma once
// The records of the data file: categories, jobs and the archive that holds both.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/json.h"

namespace model {

using Colore = std::array<std::uint8_t, 3>;  // r, g, b

struct Categoria {
  std::uint64_t id = 0;
  std::string nome = "Nuova categoria";
  Colore colore = {120, 120, 120};
  std::string simbolo;
};

struct Lavoro {
  std::uint64_t id = 0;
  std::string numero;
  std::string nome;
  std::string cliente;
  std::string indirizzo;
  std::string cartella;
  std::uint64_t categoria = 0;
  std::optional<Colore> colore;   // absent: the category's colour
  std::optional<std::string> simbolo;  // absent: the category's symbol
  std::string immagine;
  std::string note;
  double lat = 0.0;
  double lon = 0.0;
  // Job state of old files: turned into `categoria` by normalizza_archivio, never written.
  std::optional<std::string> stato;
};

struct Archivio {
  std::vector<Categoria> categorie;
  std::vector<Lavoro> lavori;
};

// The three categories an archive without any receives.
std::vector<Categoria> categorie_predefinite();

// Default categories when there are none, legacy states turned into categories, every
// job in an existing category, repeated job ids made unique. Idempotent.
void normalizza_archivio(Archivio& archivio);

// The first category whose id is the job's, else the first of the list (never empty
// after normalizza_archivio).
const Categoria& categoria_di(const Archivio& archivio, const Lavoro& lavoro);

std::vector<Categoria> clona_categorie(const std::vector<Categoria>& categorie);

// "{numero} – {nome}" with numero trimmed, or nome alone when numero is blank.
std::string titolo_lavoro(const Lavoro& lavoro);

// The id for a new job: the largest present plus 1, or 1 when there is none. Saturates
// at the largest value instead of wrapping round to 0.
std::uint64_t prossimo_id(const std::vector<Lavoro>& lavori);

json::Result<Archivio> leggi_archivio(std::string_view testo);
std::string scrivi_archivio(const Archivio& archivio);

}  // namespace model

template <>
struct json::Record<model::Categoria> {
  static constexpr std::string_view name = "Categoria";
  static constexpr auto fields() {
    using model::Categoria;
    return std::make_tuple(json::field("id", &Categoria::id), json::field("nome", &Categoria::nome),
                           json::field("colore", &Categoria::colore),
                           json::field("simbolo", &Categoria::simbolo));
  }
};

template <>
struct json::Record<model::Lavoro> {
  static constexpr std::string_view name = "Lavoro";
  static constexpr auto fields() {
    using model::Lavoro;
    return std::make_tuple(
        json::field("id", &Lavoro::id), json::field("numero", &Lavoro::numero),
        json::field("nome", &Lavoro::nome), json::field("cliente", &Lavoro::cliente),
        json::field("indirizzo", &Lavoro::indirizzo), json::field("cartella", &Lavoro::cartella),
        json::field("categoria", &Lavoro::categoria), json::field("colore", &Lavoro::colore),
        json::field("simbolo", &Lavoro::simbolo), json::field("immagine", &Lavoro::immagine),
        json::field("note", &Lavoro::note), json::field("lat", &Lavoro::lat),
        json::field("lon", &Lavoro::lon), json::read_only("stato", &Lavoro::stato));
  }
};

template <>
struct json::Record<model::Archivio> {
  static constexpr std::string_view name = "Archivio";
  static constexpr auto fields() {
    using model::Archivio;
    return std::make_tuple(json::field("categorie", &Archivio::categorie),
                           json::field("lavori", &Archivio::lavori));
  }
};
