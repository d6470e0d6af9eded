/*
 * Parses, repairs, queries and serialises the archive of categories and jobs. leggi_archivio only
 * parses, so carica_archivio runs normalizza_archivio on the result before storing it. Category
 * lookup depends on that step, which leaves at least one category. No state is kept between calls.
 */
#include "model/archivio.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "testo/utf8.h"

namespace model {

namespace {

constexpr std::uint64_t kMassimo = std::numeric_limits<std::uint64_t>::max();

}  // namespace

std::vector<Categoria> categorie_predefinite() {
  return {
      Categoria{1, "Preventivo", {207, 46, 46}, ""},
      Categoria{2, "In corso", {5, 5, 5}, ""},
      Categoria{3, "Concluso", {150, 150, 150}, ""},
  };
}

void normalizza_archivio(Archivio& a) {
  if (a.categorie.empty()) a.categorie = categorie_predefinite();

  auto esiste = [&](std::uint64_t id) {
    for (const auto& c : a.categorie) {
      if (c.id == id) return true;
    }
    return false;
  };

  std::uint64_t massimo = 0;
  bool crescenti = true;  // ids in strictly rising order cannot repeat
  std::uint64_t precedente = 0;
  for (std::size_t k = 0; k < a.lavori.size(); ++k) {
    Lavoro& l = a.lavori[k];
    if (l.stato) {
      // The numbers are the ids of the default categories. This runs before the existence check
      // below, so an archive with its own categories and no id 2 sends "InCorso" to its first one.
      if (*l.stato == "InCorso") {
        l.categoria = 2;
      } else if (*l.stato == "Preventivo") {
        l.categoria = 1;
      } else {
        l.categoria = 3;
      }
      l.stato.reset();
    }
    if (!esiste(l.categoria)) l.categoria = a.categorie.front().id;
    // The first job is exempt because its id may be 0, equal to the initial `precedente`. Ids such
    // as 5, 3 clear the flag without a repeat; the slower pass then changes nothing.
    if (k > 0 && l.id <= precedente) crescenti = false;
    precedente = l.id;
    massimo = std::max(massimo, l.id);
  }
  if (crescenti) return;

  // Jobs are found by id, so a repeated id (legacy files without ids above all) would
  // let one action touch several jobs: every repeat gets a fresh id.
  std::unordered_set<std::uint64_t> visti;
  visti.reserve(a.lavori.size() * 2);
  std::vector<Lavoro*> ripetuti;
  // The first holder keeps its id. All ids are collected before new ones are given, so none
  // clashes with a later job: 0, 0, 7, 0 becomes 0, 8, 7, 9.
  for (auto& l : a.lavori) {
    if (!visti.insert(l.id).second) ripetuti.push_back(&l);
  }
  std::uint64_t libero = 1;
  for (Lavoro* l : ripetuti) {
    if (massimo < kMassimo) {
      l->id = ++massimo;
    } else {
      while (visti.count(libero)) ++libero;
      l->id = libero;
    }
    visti.insert(l->id);
  }
}

// The result refers into `a`, so it lasts only while a.categorie is unchanged.
const Categoria& categoria_di(const Archivio& a, const Lavoro& l) {
  for (const auto& c : a.categorie) {
    if (c.id == l.categoria) return c;
  }
  return a.categorie.front();
}

std::vector<Categoria> clona_categorie(const std::vector<Categoria>& categorie) {
  return std::vector<Categoria>(categorie.begin(), categorie.end());
}

std::string titolo_lavoro(const Lavoro& l) {
  const std::string_view numero = testo::rifila(l.numero);
  if (numero.empty()) return l.nome;
  std::string t(numero);
  t += " \u2013 ";
  t += l.nome;
  return t;
}

std::uint64_t prossimo_id(const std::vector<Lavoro>& lavori) {
  std::uint64_t massimo = 0;
  for (const auto& l : lavori) massimo = std::max(massimo, l.id);
  // Once the largest value is taken, the lowest free id from 1 is used: 1, 2 and the maximum give
  // 3.
  if (massimo < kMassimo) return massimo + 1;
  std::unordered_set<std::uint64_t> usati;
  for (const auto& l : lavori) usati.insert(l.id);
  std::uint64_t id = 1;
  while (usati.count(id)) ++id;
  return id;
}

json::Result<Archivio> leggi_archivio(std::string_view testo) {
  return json::read<Archivio>(testo);
}

std::string scrivi_archivio(const Archivio& a) {
  // Keys, indentation and numbers take about 400 bytes a job, the texts their length.
  std::size_t stima = 4096 + 200 * a.categorie.size();
  for (const Lavoro& l : a.lavori) {
    stima += 400 + l.numero.size() + l.nome.size() + l.cliente.size() + l.indirizzo.size() +
             l.cartella.size() + l.immagine.size() + l.note.size() + (l.simbolo ? l.simbolo->size() : 0);
  }
  return json::write(a, stima);
}

}  // namespace model
