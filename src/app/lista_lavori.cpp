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
  const bool filtro_cambiato = filtro != filtro_;
  if (filtro_cambiato) {
    filtro_ = filtro;
    filtro_minuscolo_ = minuscole(filtro);
    filtro_con_nul_ = filtro_minuscolo_.find('\0') != std::string::npos;
  }
  const bool nascoste_cambiate = nascoste != nascoste_;
  if (nascoste_cambiate) nascoste_ = nascoste;
  if (archivio_cambiato || filtro_cambiato || nascoste_cambiate || !valido_) {
    ricostruisci_visibili(archivio);
  }
  valido_ = true;
}

void ElencoLavori::ricostruisci_archivio(const model::Archivio& archivio) {
  ++ricostruzioni_.archivio;
  const auto& lavori = archivio.lavori;
  const std::size_t n = lavori.size();
  voci_.assign(n, Voce{});
  std::vector<std::string> chiavi(n);
  conteggi_.clear();
  for (std::size_t i = 0; i < n; ++i) {
    const model::Lavoro& l = lavori[i];
    Voce& v = voci_[i];
    std::size_t lunghezza = N_CAMPI;
    for (std::size_t c = 0; c < N_CAMPI; ++c) lunghezza += campi_cercati(l, c)->size();
    v.testo.reserve(lunghezza);
    for (std::size_t c = 0; c < N_CAMPI; ++c) {
      aggiungi_minuscole(v.testo, *campi_cercati(l, c));
      v.fine[c] = static_cast<std::uint32_t>(v.testo.size());
      // A filter without NUL cannot match across this separator.
      v.testo.push_back('\0');
    }
    chiavi[i] = chiave_ordinamento(l);
    ++conteggi_[l.categoria];
  }
  ordine_.resize(n);
  for (std::size_t i = 0; i < n; ++i) ordine_[i] = static_cast<std::uint32_t>(i);
  std::stable_sort(ordine_.begin(), ordine_.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return chiavi[a] < chiavi[b]; });
}

bool ElencoLavori::corrisponde(const Voce& v) const {
  if (filtro_.empty()) return true;
  const std::string_view t(v.testo);
  if (!filtro_con_nul_) return t.find(filtro_minuscolo_) != std::string_view::npos;
  std::uint32_t inizio = 0;
  for (std::size_t c = 0; c < N_CAMPI; ++c) {
    if (t.substr(inizio, v.fine[c] - inizio).find(filtro_minuscolo_) != std::string_view::npos)
      return true;
    inizio = v.fine[c] + 1;
  }
  return false;
}

void ElencoLavori::ricostruisci_visibili(const model::Archivio& archivio) {
  ++ricostruzioni_.filtro;
  const auto& lavori = archivio.lavori;
  visibili_.clear();
  visibile_.assign(lavori.size(), false);
  con_cliente_prima_.assign(1, 0);
  for (std::uint32_t i : ordine_) {
    if (!nascoste_.empty() && nascoste_.count(lavori[i].categoria)) continue;
    if (!corrisponde(voci_[i])) continue;
    visibili_.push_back(i);
    visibile_[i] = true;
    con_cliente_prima_.push_back(con_cliente_prima_.back() + (lavori[i].cliente.empty() ? 0 : 1));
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
        static_cast<std::uint64_t>(app.mtime_dati->time_since_epoch().count());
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
