/*
 * Plays the platform's UI services without a window: calls store their arguments in fields for the
 * test to read, and results come from fields the test fills beforehand. Textures live in a shared
 * table keyed by id; crea_texture adds an entry and the handle it returns removes it when
 * destroyed, so the table shows what is still alive. The three dialogs take their answers from one
 * queue. Only the repaint list is under a mutex, so the rest belongs to a single thread.
 */
#include "support/servizi_finti.h"

namespace prova {

struct ServiziFinti::Registro : piattaforma::BersaglioRidisegno {
  mutable std::mutex m;
  std::vector<std::chrono::milliseconds> richieste;
  void richiedi(std::chrono::milliseconds entro) override {
    std::lock_guard<std::mutex> l(m);
    richieste.push_back(entro);
  }
};

namespace {
class TexturePropria : public piattaforma::Texture {
 public:
  TexturePropria(std::weak_ptr<std::map<ImTextureID, ServiziFinti::TextureFinta>> tabella, ImTextureID id,
                 std::string nome, int w, int h)
      : tabella_(std::move(tabella)), id_(id), nome_(std::move(nome)), w_(w), h_(h) {}
  ~TexturePropria() override {
    // The weak reference lets a texture handle outlive the services: once the table is gone,
    // lock() gives null and there is nothing to erase.
    if (auto t = tabella_.lock()) t->erase(id_);
  }
  ImTextureID id() const override { return id_; }
  int larghezza() const override { return w_; }
  int altezza() const override { return h_; }
  const std::string& nome() const override { return nome_; }

 private:
  std::weak_ptr<std::map<ImTextureID, ServiziFinti::TextureFinta>> tabella_;
  ImTextureID id_;
  std::string nome_;
  int w_, h_;
};
}  // namespace

ServiziFinti::ServiziFinti()
    : registro_(std::make_shared<Registro>()),
      texture_(std::make_shared<std::map<ImTextureID, TextureFinta>>()) {}

piattaforma::Ridisegno ServiziFinti::ridisegno() { return piattaforma::Ridisegno(registro_); }

void ServiziFinti::imposta_titolo(const std::string& titolo) { titoli.push_back(titolo); }
void ServiziFinti::chiudi_finestra() { ++chiusure; }

piattaforma::TexturePtr ServiziFinti::crea_texture(const std::string& nome, int larghezza, int altezza,
                                                   const std::uint8_t* rgba) {
  // Recorded before the refusal check, so a refused name is listed here but is not counted in
  // texture_create.
  nomi_texture.push_back(nome);
  if (rifiuta_texture) return nullptr;
  // Ids run 0x1000, 0x1010, 0x1020 and are not reused when a texture dies, so a stale id finds
  // nothing instead of a newer texture.
  ImTextureID id = reinterpret_cast<ImTextureID>(prossimo_id_);
  prossimo_id_ += 0x10;
  TextureFinta t;
  t.nome = nome;
  t.larghezza = larghezza;
  t.altezza = altezza;
  // The pixels are copied, 4 bytes each (2 x 3 gives 24). Null pixels or an empty side leave
  // `rgba` empty, yet the texture still exists.
  if (rgba && larghezza > 0 && altezza > 0)
    t.rgba.assign(rgba, rgba + static_cast<std::size_t>(larghezza) * static_cast<std::size_t>(altezza) * 4);
  (*texture_)[id] = std::move(t);
  ++texture_create;
  return std::make_shared<TexturePropria>(texture_, id, nome, larghezza, altezza);
}

void ServiziFinti::copia_appunti(const std::string& testo) { appunti = testo; }

bool ServiziFinti::apri_url(const std::string& url) {
  url_aperti.push_back(url);
  return esito_apri_url;
}

namespace {
// A queued nullopt is a cancelled dialog and is used up like a path; an empty queue gives the same
// result without changing.
std::optional<std::string> prendi(std::deque<std::optional<std::string>>& q) {
  if (q.empty()) return std::nullopt;
  auto r = std::move(q.front());
  q.pop_front();
  return r;
}
}  // namespace

std::optional<std::string> ServiziFinti::scegli_cartella(const std::string& titolo,
                                                         const std::optional<std::string>& inizio) {
  dialoghi.push_back({"cartella", titolo, {}, inizio, {}});
  return prendi(risposte_dialoghi);
}

std::optional<std::string> ServiziFinti::apri_file(const std::string& titolo,
                                                   const std::vector<piattaforma::FiltroFile>& filtri,
                                                   const std::optional<std::string>& inizio) {
  dialoghi.push_back({"apri", titolo, filtri, inizio, {}});
  return prendi(risposte_dialoghi);
}

std::optional<std::string> ServiziFinti::salva_file(const piattaforma::FiltroFile& filtro,
                                                    const std::string& nome_proposto) {
  dialoghi.push_back({"salva", {}, {filtro}, std::nullopt, nome_proposto});
  return prendi(risposte_dialoghi);
}

std::vector<std::string> ServiziFinti::texture_vive() const {
  std::vector<std::string> v;
  for (const auto& [id, t] : *texture_) v.push_back(t.nome);
  return v;
}

// With duplicate names the lowest id wins, which is the oldest. The pointer holds until that
// texture's handle is destroyed; adding textures does not move map entries.
const ServiziFinti::TextureFinta* ServiziFinti::texture(const std::string& nome) const {
  for (const auto& [id, t] : *texture_)
    if (t.nome == nome) return &t;
  return nullptr;
}

const ServiziFinti::TextureFinta* ServiziFinti::texture_per_id(ImTextureID id) const {
  auto it = texture_->find(id);
  return it == texture_->end() ? nullptr : &it->second;
}

std::vector<std::chrono::milliseconds> ServiziFinti::richieste_ridisegno() const {
  std::lock_guard<std::mutex> l(registro_->m);
  // The copy is made before the lock is released, so the caller can walk it while other threads
  // add requests.
  return registro_->richieste;
}

void ServiziFinti::azzera_richieste_ridisegno() {
  std::lock_guard<std::mutex> l(registro_->m);
  registro_->richieste.clear();
}

}  // namespace prova
