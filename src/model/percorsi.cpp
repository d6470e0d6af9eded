/*
 * Works on Windows-style paths purely as text: it joins a folder to a base, compares two paths,
 * and shortens a chosen path relative to a base. The three public functions rest on prefisso,
 * which classifies the start of a path and measures it. Comparing and shortening go through
 * scomponi, which cuts what follows the prefix into a root and names, while joining needs it only
 * for verbatim bases. No state is kept between calls.
 */
#include "model/percorsi.h"

#include <cctype>
#include <vector>

#include "model/archivio.h"
#include "testo/utf8.h"

namespace model {

namespace {

bool separatore(char c) { return c == '\\' || c == '/'; }

struct Prefisso {
  enum Tipo { Nessuno, Disco, Unc, Verbatim, VerbatimUnc, VerbatimDisco, Dispositivo };
  Tipo tipo = Nessuno;
  // Bytes of the text the prefix covers, 0 for Nessuno; scomponi starts cutting there.
  std::size_t lunghezza = 0;
  // What two prefixes must share to be the same: drive letter (upper case), or names.
  std::string chiave;

  bool verbatim() const { return tipo == Verbatim || tipo == VerbatimUnc || tipo == VerbatimDisco; }
};

// Up to the next separator (only "\" in verbatim paths); the part and what follows it.
std::pair<std::string_view, std::string_view> componente(std::string_view p, bool verbatim) {
  std::size_t k = 0;
  while (k < p.size() && !(p[k] == '\\' || (!verbatim && p[k] == '/'))) ++k;
  return {p.substr(0, k), k < p.size() ? p.substr(k + 1) : std::string_view()};
}

bool lettera_disco(std::string_view p) {
  // The cast matters because std::isalpha is undefined for negative char values, which non-ASCII
  // bytes can be.
  return p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':';
}

Prefisso prefisso(std::string_view p) {
  Prefisso r;
  if (p.size() >= 2 && separatore(p[0]) && separatore(p[1])) {
    std::string_view resto = p.substr(2);
    // Only backslashes open a verbatim prefix; "//?/" falls through to the UNC branch.
    if (resto.size() >= 2 && resto[0] == '?' && resto[1] == '\\' && p[0] == '\\' && p[1] == '\\') {
      resto.remove_prefix(2);
      if (resto.substr(0, 4) == "UNC\\") {
        auto [server, dopo] = componente(resto.substr(4), true);
        auto [share, _] = componente(dopo, true);
        r.tipo = Prefisso::VerbatimUnc;
        // The 8 is the length of "\\?\UNC\"; the separator before the share counts only when there
        // is one, so "\\?\UNC\srv\dati" gives 8 + 3 + 1 + 4 = 16.
        r.lunghezza = 8 + server.size() + (share.empty() ? 0 : 1 + share.size());
        r.chiave = std::string(server) + '\\' + std::string(share);
      } else if (lettera_disco(resto) && (resto.size() == 2 || resto[2] == '\\')) {
        r.tipo = Prefisso::VerbatimDisco;
        r.lunghezza = 6;
        r.chiave = static_cast<char>(std::toupper(static_cast<unsigned char>(resto[0])));
      } else {
        auto [nome, _] = componente(resto, true);
        r.tipo = Prefisso::Verbatim;
        r.lunghezza = 4 + nome.size();
        r.chiave = std::string(nome);
      }
    } else if (resto.size() >= 2 && resto[0] == '.' && separatore(resto[1])) {
      auto [nome, _] = componente(resto.substr(2), false);
      r.tipo = Prefisso::Dispositivo;
      r.lunghezza = 4 + nome.size();
      r.chiave = std::string(nome);
    } else {
      auto [server, dopo] = componente(resto, false);
      auto [share, _] = componente(dopo, false);
      // Without both names, as in "\\srv", the type stays Nessuno with length 0, and scomponi then
      // sees a root followed by the name "srv".
      if (!server.empty() && !share.empty()) {
        r.tipo = Prefisso::Unc;
        r.lunghezza = 2 + server.size() + 1 + share.size();
        r.chiave = std::string(server) + '\\' + std::string(share);
      }
    }
  } else if (lettera_disco(p)) {
    r.tipo = Prefisso::Disco;
    r.lunghezza = 2;
    r.chiave = static_cast<char>(std::toupper(static_cast<unsigned char>(p[0])));
  }
  return r;
}

bool assoluto(std::string_view p) {
  const Prefisso pr = prefisso(p);
  if (pr.tipo == Prefisso::Nessuno) return false;
  // "C:x" depends on the current folder of drive C, so a drive counts as absolute only with a
  // separator after it.
  if (pr.tipo == Prefisso::Disco) return p.size() > 2 && separatore(p[2]);
  return true;
}

// A path as its parts: prefix, root, names; each name with where it stands in the text.
struct Parte {
  enum Tipo { Radice, Nome } tipo;
  // A view into the text given to scomponi, which must outlive the parts.
  std::string_view testo;
  std::size_t inizio;
};

struct Scomposto {
  Prefisso prefisso;
  std::vector<Parte> parti;
};

Scomposto scomponi(std::string_view p) {
  Scomposto s;
  s.prefisso = prefisso(p);
  std::size_t i = s.prefisso.lunghezza;
  const bool verb = s.prefisso.verbatim();
  auto sep = [&](char c) { return c == '\\' || (!verb && c == '/'); };
  if (i < p.size() && sep(p[i])) {
    s.parti.push_back({Parte::Radice, p.substr(i, 1), i});
    ++i;
  } else if (s.prefisso.tipo != Prefisso::Nessuno && s.prefisso.tipo != Prefisso::Disco) {
    // These prefixes imply a root even when none is written, so "\\srv\dati" and "\\srv\dati\"
    // yield the same parts. The empty text keeps inizio valid.
    s.parti.push_back({Parte::Radice, std::string_view(), i});
  }
  const bool relativo = s.prefisso.tipo == Prefisso::Nessuno && s.parti.empty();
  bool primo = true;
  while (i < p.size()) {
    std::size_t k = i;
    while (k < p.size() && !sep(p[k])) ++k;
    const std::string_view nome = p.substr(i, k - i);
    // Empty names and "." vanish, except a "." that starts a relative path.
    if (!nome.empty() && (nome != "." || (relativo && primo))) {
      s.parti.push_back({Parte::Nome, nome, i});
    }
    primo = false;
    i = k + 1;
  }
  return s;
}

bool stessa_parte(const Parte& a, const Parte& b) {
  // Roots match whatever their text, since one may be "/", another "\" or implied. Names compare
  // byte by byte, so case counts.
  return a.tipo == b.tipo && (a.tipo == Parte::Radice || a.testo == b.testo);
}

// Joining inside a verbatim base: "." dropped, ".." takes one name back.
std::string unisci_verbatim(std::string_view base, std::string_view cartella) {
  const Scomposto b = scomponi(base);
  struct Pezzo {
    bool radice;
    std::string testo;
  };
  std::vector<Pezzo> pezzi;
  for (const auto& p : b.parti) pezzi.push_back({p.tipo == Parte::Radice, std::string(p.testo)});
  std::size_t i = 0;
  if (!cartella.empty() && cartella[0] == '\\') {
    // A rooted folder replaces all names of the base but keeps its prefix, which is added back
    // from base below.
    pezzi.clear();
    pezzi.push_back({true, "\\"});
    i = 1;
  }
  while (i <= cartella.size()) {
    std::size_t k = cartella.find('\\', i);
    if (k == std::string_view::npos) k = cartella.size();
    const std::string_view nome = cartella.substr(i, k - i);
    if (nome == "..") {
      // The root is never removed, so surplus ".." stop there. With base "\\?\C:\a\b", the folder
      // "..\c" drops b and gives "\\?\C:\a\c".
      if (!pezzi.empty() && !pezzi.back().radice) pezzi.pop_back();
    } else if (!nome.empty() && nome != ".") {
      pezzi.push_back({false, std::string(nome)});
    }
    i = k + 1;
  }
  std::string r(base.substr(0, b.prefisso.lunghezza));
  // True when the next name needs a separator before it; a root writes its own and clears it.
  bool serve = b.prefisso.lunghezza > 0;
  for (const auto& p : pezzi) {
    if (p.radice) {
      r += '\\';
      serve = false;
      continue;
    }
    if (serve) r += '\\';
    r += p.testo;
    serve = true;
  }
  return r;
}

}  // namespace

std::string cartella_lavoro(std::string_view base_testo, std::string_view cartella_testo) {
  std::string b(base_testo), c(cartella_testo);
  for (char& x : b) {
    if (x == '/') x = '\\';
  }
  for (char& x : c) {
    if (x == '/') x = '\\';
  }
  const std::string_view base = testo::rifila(b);
  const std::string_view cartella = testo::rifila(c);
  // The last test catches texts such as "\\srv", which have no complete prefix and would otherwise
  // be taken below for a rooted folder and put behind the base's drive.
  if (assoluto(cartella) || base.empty() || cartella.substr(0, 2) == "\\\\") {
    return std::string(cartella);
  }
  const Prefisso pb = prefisso(base);
  // Only a drive without a separator, such as "D:x", gets here with a prefix; it is returned
  // unjoined, even if the base is on the same drive.
  if (prefisso(cartella).tipo != Prefisso::Nessuno) return std::string(cartella);
  // Windows does not resolve "." and ".." in verbatim paths, so they must be worked out here; the
  // plain join below leaves them in the text.
  if (pb.verbatim() && !cartella.empty()) return unisci_verbatim(base, cartella);
  if (!cartella.empty() && cartella[0] == '\\') {
    return std::string(base.substr(0, pb.lunghezza)) + std::string(cartella);
  }
  bool separa = !separatore(base.back());
  // A separator after a bare "C:" would change its meaning from the drive's current folder to its
  // root, so "C:" and "x" give "C:x".
  if (pb.tipo == Prefisso::Disco && pb.lunghezza == base.size()) separa = false;
  std::string r(base);
  if (separa) r += '\\';
  r += cartella;
  return r;
}

bool stesso_percorso(std::string_view a, std::string_view b) {
  // Separator style, trailing separators and drive letter case do not count: "c:/a/" equals
  // "C:\a". A ".." is compared as an ordinary name, not resolved.
  const Scomposto x = scomponi(a);
  const Scomposto y = scomponi(b);
  if (x.prefisso.tipo != y.prefisso.tipo || x.prefisso.chiave != y.prefisso.chiave ||
      x.parti.size() != y.parti.size()) {
    return false;
  }
  for (std::size_t k = 0; k < x.parti.size(); ++k) {
    if (!stessa_parte(x.parti[k], y.parti[k])) return false;
  }
  return true;
}

std::string percorso_relativo(std::string_view base_testo, std::string_view scelto) {
  const std::string_view base = testo::rifila(base_testo);
  if (!base.empty()) {
    const Scomposto b = scomponi(base);
    const Scomposto s = scomponi(scelto);
    // The base must have strictly fewer parts, which keeps the indexing below in range; a choice
    // equal to the base is therefore returned whole.
    bool dentro = b.prefisso.tipo == s.prefisso.tipo && b.prefisso.chiave == s.prefisso.chiave &&
                  b.parti.size() < s.parti.size();
    for (std::size_t k = 0; dentro && k < b.parti.size(); ++k) {
      dentro = stessa_parte(b.parti[k], s.parti[k]);
    }
    if (dentro) {
      const Parte& prima = s.parti[b.parti.size()];
      const Parte& ultima = s.parti.back();
      // Cutting from the original text keeps its inner separators and drops trailing ones: with
      // base "C:\foto", "C:\foto\2020\a.jpg" is cut from 8 to 18, giving "2020\a.jpg".
      const std::size_t fine = ultima.inizio + ultima.testo.size();
      const std::string_view resto = scelto.substr(prima.inizio, fine - prima.inizio);
      if (!resto.empty()) return testo::utf8_sostituito(resto);
    }
  }
  return testo::utf8_sostituito(scelto);
}

}  // namespace model
