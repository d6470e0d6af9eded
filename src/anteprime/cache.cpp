/*
 * Keeps preview states by normalised path and turns loaded pictures into textures. The first
 * request for a path inserts a loading entry and starts a loader holding its own copy of the
 * sender. The result waits in the channel until ricevi_anteprime takes it on the UI thread and
 * overwrites the entry. Loaders touch only the channel, which is why the map needs no lock.
 */
#include <system_error>
#include <thread>

#include "anteprime/anteprime.h"
#include "testo/utf8.h"

namespace anteprime {

bool avvia_thread_staccato(std::function<void()> corpo) {
  try {
    // Nothing joins the thread, so `corpo` must own all it uses.
    std::thread(std::move(corpo)).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

std::string chiave_percorso(std::string_view p) {
  auto separatore = [](char c) { return c == '/' || c == '\\'; };
  std::size_t i = 0;
  while (i < p.size() && separatore(p[i])) ++i;
  // For "\\srv\foto\.\a.png", i is 2 and the key becomes "//srv/foto/a.png"; three or more leading
  // separators also give "//". A ".." is kept as written.
  std::string k = i == 0 ? "" : i == 1 ? "/" : "//";
  bool primo = true;
  while (i < p.size()) {
    std::size_t j = i;
    while (j < p.size() && !separatore(p[j])) ++j;
    const std::string_view c = p.substr(i, j - i);
    if (!c.empty() && c != ".") {
      if (!primo) k += '/';
      k += c;
      primo = false;
    }
    i = j + 1;
  }
  return k;
}

CacheAnteprime::CacheAnteprime() : CacheAnteprime(avvia_thread_staccato) {}

CacheAnteprime::CacheAnteprime(AvviaLoader avvia) : avvia_(std::move(avvia)) {
  auto [m, r] = CanaleAnteprime::nuovo();
  mittente_ = std::move(m);
  ricevitore_ = std::move(r);
}

const StatoAnteprima* CacheAnteprime::cerca(std::string_view percorso) const {
  auto it = voci_.find(chiave_percorso(percorso));
  return it == voci_.end() ? nullptr : &it->second;
}

StatoAnteprima richiedi_anteprima(CacheAnteprime& cache, const std::string& percorso,
                                  const piattaforma::Ridisegno& ridisegno) {
  // A new entry starts as Caricamento, the variant's first alternative.
  auto [it, nuova] = cache.voci_.try_emplace(chiave_percorso(percorso));
  if (!nuova) return it->second;
  // The loader carries the path as requested, not the key; ricevi_anteprime derives the same key
  // from it again.
  auto corpo = [percorso, m = cache.mittente_, ridisegno]() mutable {
    lavoratore_anteprime(std::move(percorso), std::move(m), std::move(ridisegno));
  };
  // Without a thread there will be no result: the entry fails rather than loading forever.
  if (!cache.avvia_(std::move(corpo))) it->second.v = StatoAnteprima::Fallita{};
  return it->second;
}

void dimentica_anteprima(CacheAnteprime& cache, std::string_view percorso) {
  cache.voci_.erase(chiave_percorso(percorso));
}

void ricevi_anteprime(CacheAnteprime& cache, piattaforma::ServiziUi& servizi) {
  while (auto r = cache.ricevitore_.prova_ricevi()) {
    // Starts as failed, so a missing picture, an empty size or a texture that could not be created
    // all end as Fallita.
    StatoAnteprima s{StatoAnteprima::Fallita{}};
    if (r->immagine && r->immagine->larghezza > 0 && r->immagine->altezza > 0) {
      const immagini::Immagine& img = *r->immagine;
      if (auto t = servizi.crea_texture("anteprima:" + testo::utf8_sostituito(r->percorso), img.larghezza,
                                        img.altezza, img.rgba.data()))
        s.v = StatoAnteprima::Pronta{std::move(t)};
    }
    // Also for a path forgotten or cleared meanwhile: the late result recreates it.
    cache.voci_.insert_or_assign(chiave_percorso(r->percorso), std::move(s));
  }
}

}  // namespace anteprime
