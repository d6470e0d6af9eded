#include "app/lista_lavori.h"

#include <algorithm>

#include "app/applicazione.h"
#include "app/minuscole.h"

namespace app {

namespace {

const std::string* campi_cercati(const model::Lavoro& l, std::size_t i) {
  switch (i) {
    case 0: return &l.numero;
    case 1: return &l.nome;
    case 2: return &l.cliente;
    case 3: return &l.indirizzo;
    case 4: return &l.note;
    default: return &l.cartella;
  }
}
constexpr std::size_t N_CAMPI = 6;

}  // namespace

std::string chiave_ordinamento(const model::Lavoro& lavoro) {
  return minuscole(model::titolo_lavoro(lavoro));
}

bool confronta_lavori(const model::Lavoro& a, const model::Lavoro& b) {
  // std::string compares its chars as unsigned bytes, a shorter prefix first.
  return chiave_ordinamento(a) < chiave_ordinamento(b);
}

bool lavoro_visibile(std::string_view filtro, const CategorieNascoste& nascoste,
                     const model::Lavoro& lavoro) {
  if (nascoste.count(lavoro.categoria)) return false;
  if (filtro.empty()) return true;
  const std::string q = minuscole(filtro);
  std::string campo;
  for (std::size_t i = 0; i < N_CAMPI; ++i) {
    campo.clear();
    aggiungi_minuscole(campo, *campi_cercati(lavoro, i));
    if (campo.find(q) != std::string::npos) return true;
  }
  return false;
}

void ElencoLavori::aggiorna(const model::Archivio& archivio, std::uint64_t revisione,
                            const std::string& filtro, const CategorieNascoste& nascoste) {
  const bool archivio_cambiato = !valido_ || revisione != revisione_ ||
                                 archivio.lavori.size() != quanti_ ||
                                 static_cast<const void*>(archivio.lavori.data()) != dati_;
  if (archivio_cambiato) {
    ricostruisci_archivio(archivio);
    revisione_ = revisione;
    quanti_ = archivio.lavori.size();
    dati_ = archivio.lavori.data();
  }
  const bool filtro_cambiato = !valido_ || filtro != filtro_;
  if (filtro_cambiato) {
    filtro_ = filtro;
    filtro_minuscolo_ = minuscole(filtro);
  }
  const bool nascoste_cambiate = !valido_ || nascoste != nascoste_;
  if (nascoste_cambiate) nascoste_ = nascoste;
  if (archivio_cambiato || filtro_cambiato) trovato_valido_ = false;
  if (archivio_cambiato || filtro_cambiato || nascoste_cambiate) ricostruisci_visibili(archivio);
  valido_ = true;
}

void ElencoLavori::ricostruisci_archivio(const model::Archivio& archivio) {
  ++ricostruzioni_.archivio;
  const auto& lavori = archivio.lavori;
  const std::size_t n = lavori.size();

  // Sort keys, built once each, in one buffer.
  std::string chiavi;
  std::vector<std::size_t> da(n + 1, 0);
  std::string titolo;
  for (std::size_t i = 0; i < n; ++i) {
    titolo = model::titolo_lavoro(lavori[i]);
    aggiungi_minuscole(chiavi, titolo);
    da[i + 1] = chiavi.size();
  }
  auto chiave = [&](std::uint32_t i) {
    return std::string_view(chiavi).substr(da[i], da[i + 1] - da[i]);
  };
  // The first eight bytes of each key as one big-endian number decide most comparisons
  // without touching the keys; equal prefixes fall back to the whole keys. Byte-wise
  // order is kept either way (a shorter key pads with zero bytes, which sort first).
  struct Voce {
    std::uint64_t prefisso;
    std::uint32_t i;
  };
  std::vector<Voce> voci(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::string_view k = chiave(static_cast<std::uint32_t>(i));
    std::uint64_t p = 0;
    for (std::size_t b = 0; b < 8; ++b)
      p = (p << 8) | (b < k.size() ? static_cast<unsigned char>(k[b]) : 0u);
    voci[i] = {p, static_cast<std::uint32_t>(i)};
  }
  // string_view compares its chars as unsigned bytes, a shorter prefix first.
  std::stable_sort(voci.begin(), voci.end(), [&](const Voce& a, const Voce& b) {
    if (a.prefisso != b.prefisso) return a.prefisso < b.prefisso;
    return chiave(a.i) < chiave(b.i);
  });
  ordine_.resize(n);
  for (std::size_t k = 0; k < n; ++k) ordine_[k] = voci[k].i;

  testo_.clear();
  inizio_.assign(1, 0);
  inizio_.reserve(n + 1);
  conteggi_.clear();
  for (std::uint32_t i : ordine_) {
    const model::Lavoro& l = lavori[i];
    for (std::size_t c = 0; c < N_CAMPI; ++c) {
      aggiungi_minuscole(testo_, *campi_cercati(l, c));
      // A filter without NUL cannot match across this separator.
      testo_.push_back('\0');
    }
    inizio_.push_back(testo_.size());
    ++conteggi_[l.categoria];
  }
}

void ElencoLavori::ricostruisci_visibili(const model::Archivio& archivio) {
  ++ricostruzioni_.filtro;
  const auto& lavori = archivio.lavori;
  const std::size_t n = ordine_.size();
  // Positions in list order whose text holds the filter: one pass over the whole buffer,
  // jumping to the next job after each hit; kept while only the hidden categories change.
  const std::string_view q(filtro_minuscolo_);
  const bool con_nul = q.find('\0') != std::string_view::npos;
  if (!filtro_.empty() && !con_nul && !trovato_valido_) {
    trovato_.assign(n, 0);
    const std::string_view t(testo_);
    std::size_t pos = 0;
    while (pos < t.size()) {
      const std::size_t hit = t.find(q, pos);
      if (hit == std::string_view::npos) break;
      const std::size_t k =
          static_cast<std::size_t>(std::upper_bound(inizio_.begin(), inizio_.end(), hit) - inizio_.begin()) - 1;
      trovato_[k] = 1;
      pos = inizio_[k + 1];
    }
    trovato_valido_ = true;
  }
  visibili_.clear();
  visibile_.assign(lavori.size(), false);
  con_cliente_prima_.assign(1, 0);
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint32_t i = ordine_[k];
    const model::Lavoro& l = lavori[i];
    if (!nascoste_.empty() && nascoste_.count(l.categoria)) continue;
    if (!filtro_.empty()) {
      // A filter holding a NUL is matched field by field, by the rule itself.
      const bool ok = con_nul ? lavoro_visibile(filtro_, {}, l) : trovato_[k] != 0;
      if (!ok) continue;
    }
    visibili_.push_back(i);
    visibile_[i] = true;
    con_cliente_prima_.push_back(con_cliente_prima_.back() + (l.cliente.empty() ? 0 : 1));
  }
}

std::size_t ElencoLavori::conteggio(std::uint64_t categoria) const {
  auto it = conteggi_.find(categoria);
  return it == conteggi_.end() ? 0 : it->second;
}

bool ElencoLavori::visibile(std::size_t indice) const {
  return indice < visibile_.size() && visibile_[indice];
}

namespace {

// Changes whenever what the list derives from the archive may have changed: every load
// and every saved change count up the archive's revision, and a reload also changes the
// file time.
std::uint64_t impronta(const Applicazione& app) {
  std::uint64_t h = app.revisione_archivio;
  if (app.mtime_dati) {
    h = h * 0x9E3779B97F4A7C15ull +
        static_cast<std::uint64_t>(app.mtime_dati->ora.time_since_epoch().count());
  }
  return h;
}

}  // namespace

const ElencoLavori& elenco_aggiornato(const Applicazione& app) {
  app.elenco_lavori.aggiorna(app.archivio, impronta(app), app.filtro, app.categorie_nascoste);
  return app.elenco_lavori;
}

bool lavoro_visibile(const Applicazione& app, const model::Lavoro& lavoro) {
  const auto& lavori = app.archivio.lavori;
  if (!lavori.empty() && &lavoro >= lavori.data() && &lavoro < lavori.data() + lavori.size())
    return elenco_aggiornato(app).visibile(static_cast<std::size_t>(&lavoro - lavori.data()));
  return lavoro_visibile(app.filtro, app.categorie_nascoste, lavoro);
}

}  // namespace app
