#include <system_error>
#include <thread>

#include "anteprime/anteprime.h"

namespace anteprime {

bool avvia_thread_staccato(std::function<void()> corpo) {
  try {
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
  auto [it, nuova] = cache.voci_.try_emplace(chiave_percorso(percorso));
  if (!nuova) return it->second;
  auto corpo = [percorso, m = cache.mittente_, ridisegno]() mutable {
    lavoratore_anteprime(std::move(percorso), std::move(m), std::move(ridisegno));
  };
  // Without a thread there will be no result: the entry fails rather than loading forever.
  if (!cache.avvia_(std::move(corpo))) it->second.tipo = TipoAnteprima::Fallita;
  return it->second;
}

void dimentica_anteprima(CacheAnteprime& cache, std::string_view percorso) {
  cache.voci_.erase(chiave_percorso(percorso));
}

void ricevi_anteprime(CacheAnteprime& cache, piattaforma::ServiziUi& servizi) {
  while (auto r = cache.ricevitore_.prova_ricevi()) {
    StatoAnteprima s{TipoAnteprima::Fallita, nullptr};
    if (r->immagine && r->immagine->larghezza > 0 && r->immagine->altezza > 0) {
      const immagini::Immagine& img = *r->immagine;
      s.texture = servizi.crea_texture("anteprima:" + testo_utf8(r->percorso), img.larghezza, img.altezza,
                                       img.rgba.data());
      if (s.texture) s.tipo = TipoAnteprima::Pronta;
    }
    // Also for a path forgotten or cleared meanwhile: the late result recreates it.
    cache.voci_.insert_or_assign(chiave_percorso(r->percorso), std::move(s));
  }
}

std::string testo_utf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned c = p[i];
    if (c < 0x80) {
      out += char(c);
      ++i;
      continue;
    }
    std::size_t len = 0;
    unsigned lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) len = 3, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    else if (c >= 0xF0 && c <= 0xF4) len = 4, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    std::size_t k = 1;
    while (len && k < len && i + k < n && p[i + k] >= (k == 1 ? lo : 0x80) && p[i + k] <= (k == 1 ? hi : 0xBF)) ++k;
    if (len && k == len) {
      out.append(s.substr(i, len));
    } else {
      // One replacement for each maximal invalid prefix, as the usual decoders do.
      out += "\xEF\xBF\xBD";
    }
    i += k;
  }
  return out;
}

}  // namespace anteprime
