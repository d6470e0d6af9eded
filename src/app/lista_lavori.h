#pragma once
// The job list's rules: sort key, order and visibility, and a cache of the visible,
// sorted list so that large archives cost little per frame.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/archivio.h"

namespace app {

struct Applicazione;

using CategorieNascoste = std::set<std::uint64_t>;

// "{numero} – {nome}" (numero trimmed) or nome alone, lower-cased.
std::string chiave_ordinamento(const model::Lavoro& lavoro);

// True when a sorts before b: the keys compared byte by byte.
bool confronta_lavori(const model::Lavoro& a, const model::Lavoro& b);

// Hidden category first, then the filter (not trimmed) over the six searched fields.
bool lavoro_visibile(std::string_view filtro, const CategorieNascoste& nascoste,
                     const model::Lavoro& lavoro);

// What the side panel and the map show of the archive, rebuilt only when the archive,
// the filter or the hidden categories change. Sort keys and lower-cased fields are built
// once per archive; a new filter only walks the presorted list again.
class ElencoLavori {
 public:
  // `revisione` changes whenever the archive's content changes; the size and the address
  // of the job list are checked as well.
  void aggiorna(const model::Archivio& archivio, std::uint64_t revisione,
                const std::string& filtro, const CategorieNascoste& nascoste);

  // Positions in `lavori` of the visible jobs, in list order.
  const std::vector<std::uint32_t>& visibili() const { return visibili_; }
  // Number of jobs of the whole archive in the category (hidden and filtered included).
  std::size_t conteggio(std::uint64_t categoria) const;
  // Whether the job at this position of `lavori` is visible (false when out of range).
  bool visibile(std::size_t indice) const;
  // How many of the first k visible jobs have a client (their rows are taller).
  std::size_t con_cliente_prima(std::size_t k) const { return con_cliente_prima_[k]; }

  // How many times each part was rebuilt: for the tests of the cache rule.
  struct Ricostruzioni {
    std::size_t archivio = 0;
    std::size_t filtro = 0;
  };
  const Ricostruzioni& ricostruzioni() const { return ricostruzioni_; }

 private:
  void ricostruisci_archivio(const model::Archivio& archivio);
  void ricostruisci_visibili(const model::Archivio& archivio);

  bool valido_ = false;
  std::uint64_t revisione_ = 0;
  std::size_t quanti_ = 0;
  const void* dati_ = nullptr;
  std::string filtro_;
  std::string filtro_minuscolo_;
  CategorieNascoste nascoste_;

  // Built once per archive, in list order: the six searched fields of each job lower-cased
  // and each closed by a NUL, all in one buffer, so that a filter is one pass over it.
  std::string testo_;
  std::vector<std::size_t> inizio_;       // start of each job's text; one more at the end
  std::vector<std::uint32_t> ordine_;     // every job's position in `lavori`, sorted (stable)
  std::vector<char> trovato_;             // per position of ordine_: its text holds the filter
  bool trovato_valido_ = false;           // for this archive and filter
  std::vector<std::uint32_t> visibili_;   // the visible subset of ordine_
  std::vector<bool> visibile_;            // per job, in archive order
  std::vector<std::uint32_t> con_cliente_prima_{0};
  std::unordered_map<std::uint64_t, std::size_t> conteggi_;
  Ricostruzioni ricostruzioni_;
};

// The application's list, brought up to date first (cheap when nothing changed). Valid
// until the archive, the filter or the hidden categories change.
const ElencoLavori& elenco_aggiornato(const Applicazione& app);

// Whether the job is shown in the list and on the map. For a job of the archive this is
// a look-up in the cached list; for any other record the rule itself.
bool lavoro_visibile(const Applicazione& app, const model::Lavoro& lavoro);

}  // namespace app
