#include "model/archivio.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace model {

namespace {

constexpr std::uint64_t kMassimo = std::numeric_limits<std::uint64_t>::max();

bool spazio(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// Decodes the character that starts at i; its length goes to len (1 for a bad byte).
char32_t decodifica(std::string_view s, std::size_t i, std::size_t& len) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  auto cont = [&](std::size_t k) -> int {
    if (i + k >= s.size()) return -1;
    const unsigned char d = static_cast<unsigned char>(s[i + k]);
    return (d & 0xC0) == 0x80 ? (d & 0x3F) : -1;
  };
  len = 1;
  if (c < 0x80) return c;
  if ((c & 0xE0) == 0xC0) {
    const int a = cont(1);
    if (a < 0) return 0xFFFD;
    len = 2;
    return ((c & 0x1Fu) << 6) | static_cast<unsigned>(a);
  }
  if ((c & 0xF0) == 0xE0) {
    const int a = cont(1), b = cont(2);
    if (a < 0 || b < 0) return 0xFFFD;
    len = 3;
    return ((c & 0x0Fu) << 12) | (static_cast<unsigned>(a) << 6) | static_cast<unsigned>(b);
  }
  if ((c & 0xF8) == 0xF0) {
    const int a = cont(1), b = cont(2), d = cont(3);
    if (a < 0 || b < 0 || d < 0) return 0xFFFD;
    len = 4;
    return ((c & 0x07u) << 18) | (static_cast<unsigned>(a) << 12) |
           (static_cast<unsigned>(b) << 6) | static_cast<unsigned>(d);
  }
  return 0xFFFD;
}

}  // namespace

std::string_view taglia_spazi(std::string_view t) {
  std::size_t inizio = 0;
  while (inizio < t.size()) {
    std::size_t len;
    if (!spazio(decodifica(t, inizio, len))) break;
    inizio += len;
  }
  std::size_t fine = t.size();
  while (fine > inizio) {
    // Step back to the start of the last character.
    std::size_t k = fine - 1;
    while (k > inizio && (static_cast<unsigned char>(t[k]) & 0xC0) == 0x80 && fine - k < 4) --k;
    std::size_t len;
    const char32_t c = decodifica(t, k, len);
    if (k + len != fine || !spazio(c)) break;
    fine = k;
  }
  return t.substr(inizio, fine - inizio);
}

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
  const std::string_view numero = taglia_spazi(l.numero);
  if (numero.empty()) return l.nome;
  std::string t(numero);
  t += " \u2013 ";
  t += l.nome;
  return t;
}

std::uint64_t prossimo_id(const std::vector<Lavoro>& lavori) {
  std::uint64_t massimo = 0;
  for (const auto& l : lavori) massimo = std::max(massimo, l.id);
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

std::string scrivi_archivio(const Archivio& a) { return json::write(a); }

}  // namespace model
