#include "mappa/widget/strato.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "immagini/immagine.h"
#include "mappa/widget/cache_disco.h"
#include "piattaforma/file.h"
#include "rete/curl.h"

namespace mappa_widget {

namespace {

// With nothing in flight the fetch thread waits this long at most; every piece of new work
// wakes it at once (curl_multi_wakeup).
constexpr int ATTESA_SENZA_LAVORO_MS = 24 * 60 * 60 * 1000;

// No tile is this large; a reply beyond it is cut off and the tile counts as failed.
constexpr std::size_t CORPO_MASSIMO = 8u << 20;
constexpr int LATO_MASSIMO = 4096;

std::int64_t adesso_sistema() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

struct Richiesta {
  IdTile id;
  std::string url;
};

struct Esito {
  IdTile id;
  std::optional<immagini::Immagine> immagine;
  // False for a stale cached tile shown while it is being revalidated.
  bool finale = true;
};

std::optional<immagini::Immagine> decodifica_tile(std::span<const std::uint8_t> dati) {
  if (dati.empty()) return std::nullopt;
  auto img = immagini::decodifica(dati);
  if (!img || img->larghezza <= 0 || img->altezza <= 0 || img->larghezza > LATO_MASSIMO ||
      img->altezza > LATO_MASSIMO ||
      img->rgba.size() != static_cast<std::size_t>(img->larghezza) * img->altezza * 4)
    return std::nullopt;
  return img;
}

struct Trasferimento {
  CURL* easy = nullptr;
  curl_slist* intestazioni = nullptr;
  IdTile id;
  std::string url;
  std::optional<VoceCache> vecchia;  // the stale entry being revalidated
  std::vector<std::uint8_t> corpo;
  bool troppo_grande = false;
  std::string etag, ultima_modifica, cache_control, expires, age;

  ~Trasferimento() {
    if (easy) curl_easy_cleanup(easy);
    if (intestazioni) curl_slist_free_all(intestazioni);
  }
};

size_t scrivi_corpo(char* p, size_t, size_t n, void* u) {
  auto* t = static_cast<Trasferimento*>(u);
  if (t->corpo.size() + n > CORPO_MASSIMO) {
    t->troppo_grande = true;
    return 0;  // aborts the transfer
  }
  t->corpo.insert(t->corpo.end(), p, p + n);
  return n;
}

size_t scrivi_intestazione(char* p, size_t, size_t n, void* u) {
  auto* t = static_cast<Trasferimento*>(u);
  std::string_view riga(p, n);
  if (riga.starts_with("HTTP/")) {
    // A new response (after a redirect or an interim reply): forget the previous headers.
    t->etag.clear();
    t->ultima_modifica.clear();
    t->cache_control.clear();
    t->expires.clear();
    t->age.clear();
    return n;
  }
  const auto due_punti = riga.find(':');
  if (due_punti == std::string_view::npos) return n;
  std::string nome(riga.substr(0, due_punti));
  for (char& c : nome) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string_view valore = riga.substr(due_punti + 1);
  while (!valore.empty() && (valore.front() == ' ' || valore.front() == '\t')) valore.remove_prefix(1);
  while (!valore.empty() && (valore.back() == '\r' || valore.back() == '\n' || valore.back() == ' '))
    valore.remove_suffix(1);
  if (nome == "etag") t->etag = valore;
  else if (nome == "last-modified") t->ultima_modifica = valore;
  else if (nome == "cache-control") {
    if (!t->cache_control.empty()) t->cache_control += ", ";
    t->cache_control += valore;
  } else if (nome == "expires") t->expires = valore;
  else if (nome == "age") t->age = valore;
  return n;
}

}  // namespace

struct StratoTile::Condiviso {
  std::shared_ptr<const SorgenteTile> sorgente;
  OpzioniFetch opzioni;
  piattaforma::Ridisegno ridisegno;
  std::optional<CacheDisco> disco;
  CURLM* multi = nullptr;

  std::mutex m;
  std::deque<Richiesta> richieste;  // UI → fetch thread, at most CAPACITA_CODE
  std::deque<Esito> uscita;         // fetch thread → UI, at most CAPACITA_CODE
  bool ferma = false;
  std::thread thread;

  void sveglia() { curl_multi_wakeup(multi); }
  void ciclo();
  void avvia(Richiesta r, std::deque<Esito>& pronti, std::vector<std::unique_ptr<Trasferimento>>& attivi);
  void completa(Trasferimento& t, CURLcode esito, std::deque<Esito>& pronti);
};

void StratoTile::Condiviso::avvia(Richiesta r, std::deque<Esito>& pronti,
                                  std::vector<std::unique_ptr<Trasferimento>>& attivi) {
  std::optional<VoceCache> vecchia;
  if (disco) {
    if (auto v = disco->leggi(r.url)) {
      auto img = decodifica_tile(v->corpo);
      if (!img) {
        disco->rimuovi(r.url);  // corrupt: a miss, replaced by the download
      } else if (opzioni.adesso_unix() < v->scadenza) {
        pronti.push_back({r.id, std::move(img), true});
        return;
      } else {
        // Stale: show it at once, then ask the server whether it still holds.
        pronti.push_back({r.id, std::move(img), false});
        vecchia = std::move(v);
      }
    }
  }

  auto t = std::make_unique<Trasferimento>();
  t->id = r.id;
  t->url = std::move(r.url);
  t->easy = curl_easy_init();
  if (!t->easy) {
    pronti.push_back({t->id, std::nullopt, true});
    return;
  }
  CURL* e = t->easy;
  // UTF-8 on Windows: string() would give the ANSI code page and lose what it cannot hold.
  const std::string file_ca = opzioni.certificati_ca ? piattaforma::percorso_per_c(*opzioni.certificati_ca) : std::string();
  rete::ImpostazioniHandle impostazioni;
  impostazioni.redirect_massimi = 5;
  if (opzioni.certificati_ca) impostazioni.file_ca = file_ca.c_str();
  if (opzioni.agente_utente) impostazioni.agente_utente = opzioni.agente_utente->c_str();
  rete::imposta_handle(e, impostazioni);
  curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
  // Over TLS the handshake tells at once whether the server multiplexes (HTTP/2): then
  // every tile shares one connection. Plain HTTP/1.1 would wait for a whole reply.
  if (t->url.starts_with("https://")) curl_easy_setopt(e, CURLOPT_PIPEWAIT, 1L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 15L);
  curl_easy_setopt(e, CURLOPT_TIMEOUT, 60L);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, scrivi_corpo);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, scrivi_intestazione);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  if (vecchia) {
    // Header values from a server go back only when they are one clean line.
    auto pulito = [](const std::string& s) {
      return !s.empty() && s.find_first_of("\r\n") == std::string::npos;
    };
    if (pulito(vecchia->etag))
      t->intestazioni = curl_slist_append(t->intestazioni, ("If-None-Match: " + vecchia->etag).c_str());
    if (pulito(vecchia->ultima_modifica))
      t->intestazioni = curl_slist_append(
          t->intestazioni, ("If-Modified-Since: " + vecchia->ultima_modifica).c_str());
    if (t->intestazioni) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->intestazioni);
    t->vecchia = std::move(vecchia);
  }
  if (curl_multi_add_handle(multi, e) != CURLM_OK) {
    pronti.push_back({t->id, std::nullopt, true});
    return;
  }
  attivi.push_back(std::move(t));
}

void StratoTile::Condiviso::completa(Trasferimento& t, CURLcode esito, std::deque<Esito>& pronti) {
  long stato = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &stato);
  if (esito != CURLE_OK || t.troppo_grande) {
    pronti.push_back({t.id, std::nullopt, true});
    return;
  }
  const std::int64_t adesso = opzioni.adesso_unix();
  const Freschezza f = freschezza_da_intestazioni(t.cache_control, t.expires, t.age, adesso);
  if (stato == 304 && t.vecchia) {
    // Still valid: keep the bytes, take the new validators and freshness. A 304 that says
    // nothing of freshness leaves the stored headers' lifetime in force, counted from now.
    VoceCache v = std::move(*t.vecchia);
    if (!t.etag.empty()) v.etag = t.etag;
    if (!t.ultima_modifica.empty()) v.ultima_modifica = t.ultima_modifica;
    if (t.cache_control.empty() && t.expires.empty() && v.durata >= 0) {
      v.scadenza = adesso + v.durata;
    } else {
      v.scadenza = f.scadenza;
      v.durata = f.scadenza - adesso;
    }
    if (disco) {
      if (f.salvabile) disco->scrivi(t.url, v);
      else disco->rimuovi(t.url);
    }
    pronti.push_back({t.id, std::nullopt, true});
    return;
  }
  if (stato != 200) {
    pronti.push_back({t.id, std::nullopt, true});
    return;
  }
  auto img = decodifica_tile(t.corpo);
  if (img && disco) {
    if (f.salvabile) {
      VoceCache v{std::move(t.corpo), t.etag, t.ultima_modifica, f.scadenza, f.scadenza - adesso};
      disco->scrivi(t.url, v);
    } else {
      disco->rimuovi(t.url);
    }
  }
  pronti.push_back({t.id, std::move(img), true});
}

void StratoTile::Condiviso::ciclo() {
  std::vector<std::unique_ptr<Trasferimento>> attivi;
  std::deque<Esito> pronti;  // finished, waiting for room in the tile queue
  const std::size_t massimo = static_cast<std::size_t>(std::max(1, opzioni.download_paralleli));
  for (;;) {
    std::vector<Richiesta> nuove;
    std::size_t consegnati = 0;
    {
      std::lock_guard<std::mutex> l(m);
      if (ferma) break;
      while (!pronti.empty() && uscita.size() < CAPACITA_CODE) {
        uscita.push_back(std::move(pronti.front()));
        pronti.pop_front();
        ++consegnati;
      }
      // New work only while the UI keeps up with what is finished.
      while (attivi.size() + nuove.size() < massimo && pronti.empty() && !richieste.empty()) {
        nuove.push_back(std::move(richieste.front()));
        richieste.pop_front();
      }
    }
    for (std::size_t i = 0; i < consegnati; ++i) ridisegno.ora();
    for (auto& r : nuove) avvia(std::move(r), pronti, attivi);
    if (!nuove.empty() && !pronti.empty()) continue;  // hand over cache hits at once

    int in_corso = 0;
    curl_multi_perform(multi, &in_corso);
    int rimasti = 0;
    bool finito = false;
    while (CURLMsg* msg = curl_multi_info_read(multi, &rimasti)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Trasferimento* t = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
      const CURLcode esito = msg->data.result;
      curl_multi_remove_handle(multi, msg->easy_handle);
      if (!t) continue;
      completa(*t, esito, pronti);
      auto it = std::find_if(attivi.begin(), attivi.end(), [t](auto& p) { return p.get() == t; });
      if (it != attivi.end()) attivi.erase(it);
      finito = true;
    }
    if (finito) continue;
    // Asleep until a transfer or curl's own timer needs it, or sveglia() brings work.
    curl_multi_poll(multi, nullptr, 0, ATTESA_SENZA_LAVORO_MS, nullptr);
  }
  for (auto& t : attivi) curl_multi_remove_handle(multi, t->easy);
  attivi.clear();
}

StratoTile::StratoTile(std::shared_ptr<const SorgenteTile> sorgente, OpzioniFetch opzioni,
                       piattaforma::Ridisegno ridisegno)
    : sorgente_(std::move(sorgente)), opzioni_(std::move(opzioni)) {
  rete::inizializza_curl();
  if (!opzioni_.adesso_unix) opzioni_.adesso_unix = adesso_sistema;
  if (!opzioni_.adesso_monotono) opzioni_.adesso_monotono = [] { return std::chrono::steady_clock::now(); };
  condiviso_ = std::make_unique<Condiviso>();
  Condiviso& c = *condiviso_;
  c.sorgente = sorgente_;
  c.opzioni = opzioni_;
  c.ridisegno = std::move(ridisegno);
  if (opzioni_.cartella_cache) c.disco.emplace(*opzioni_.cartella_cache);
  c.multi = curl_multi_init();
  const long massimo = std::max(1, opzioni_.download_paralleli);
  curl_multi_setopt(c.multi, CURLMOPT_PIPELINING, static_cast<long>(CURLPIPE_MULTIPLEX));
  curl_multi_setopt(c.multi, CURLMOPT_MAX_HOST_CONNECTIONS, massimo);
  curl_multi_setopt(c.multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, massimo);
  c.thread = std::thread([&c] { c.ciclo(); });
}

StratoTile::~StratoTile() {
  {
    std::lock_guard<std::mutex> l(condiviso_->m);
    condiviso_->ferma = true;
  }
  condiviso_->sveglia();
  condiviso_->thread.join();
  curl_multi_cleanup(condiviso_->multi);
}

void StratoTile::ricevi(piattaforma::ServiziUi& ui) {
  std::deque<Esito> presi;
  {
    std::lock_guard<std::mutex> l(condiviso_->m);
    presi.swap(condiviso_->uscita);
  }
  if (presi.empty()) return;
  condiviso_->sveglia();  // there is room again for what the thread holds back
  for (Esito& e : presi) {
    if (e.immagine) {
      const std::string nome = "tile:" + sorgente_->indirizzo(e.id);
      auto tex = ui.crea_texture(nome, e.immagine->larghezza, e.immagine->altezza,
                                 e.immagine->rgba.data());
      if (tex) metti_in_memoria(e.id, std::move(tex));
    }
    if (!e.finale) continue;
    in_arrivo_.erase(e.id);
    if (!e.immagine && !memoria_.contains(e.id)) {
      const auto adesso = opzioni_.adesso_monotono();
      // Long outages fail many tiles: forget those that may be asked again anyway.
      if (falliti_.size() >= 4096)
        std::erase_if(falliti_, [&](const auto& f) { return adesso - f.second >= opzioni_.riprova_dopo; });
      falliti_[e.id] = adesso;
    }
  }
}

void StratoTile::metti_in_memoria(const IdTile& t, piattaforma::TexturePtr tex) {
  if (auto it = memoria_.find(t); it != memoria_.end()) {
    it->second.texture = std::move(tex);
    uso_.splice(uso_.begin(), uso_, it->second.pos);
    return;
  }
  falliti_.erase(t);
  uso_.push_front(t);
  memoria_.emplace(t, Voce{std::move(tex), uso_.begin()});
  while (memoria_.size() > TILE_IN_MEMORIA) {
    memoria_.erase(uso_.back());
    uso_.pop_back();
  }
}

piattaforma::TexturePtr StratoTile::tile(const IdTile& t) {
  auto it = memoria_.find(t);
  if (it == memoria_.end()) return nullptr;
  uso_.splice(uso_.begin(), uso_, it->second.pos);
  return it->second.texture;
}

bool StratoTile::richiedi(const IdTile& t) {
  if (memoria_.contains(t) || in_arrivo_.contains(t)) return false;
  if (auto f = falliti_.find(t); f != falliti_.end()) {
    if (opzioni_.adesso_monotono() - f->second < opzioni_.riprova_dopo) return false;
    falliti_.erase(f);
  }
  {
    std::lock_guard<std::mutex> l(condiviso_->m);
    if (condiviso_->richieste.size() >= CAPACITA_CODE) return false;
    condiviso_->richieste.push_back({t, sorgente_->indirizzo(t)});
  }
  in_arrivo_.insert(t);
  condiviso_->sveglia();
  return true;
}

}  // namespace mappa_widget
