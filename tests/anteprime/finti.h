/*
 * Lets preview code run without a window or a graphics device. Code under test asks ServiziFinti
 * for a texture and gets a shared TextureFinta, which holds its own copy of the pixels and frees
 * its place in the count when the last owner lets go. The other services do nothing or give a
 * fixed answer.
 */
#pragma once
// Stand-ins for the toolkit: textures that count how many are alive, and services that
// record the textures asked for.
#include <memory>
#include <string>
#include <vector>

#include "piattaforma/servizi_ui.h"

namespace finti {

struct TextureFinta : piattaforma::Texture {
  // One counter for the whole program, so tests share it: a texture still held from one test shows
  // up in the next.
  static inline int vive = 0;
  std::string n;
  int w, h;
  std::vector<std::uint8_t> pixel;
  // Reads w_ * h_ * 4 bytes from rgba, so the buffer must hold at least that many. The cast comes
  // first so that the product is not computed in int.
  TextureFinta(std::string nome, int w_, int h_, const std::uint8_t* rgba)
      : n(std::move(nome)), w(w_), h(h_), pixel(rgba, rgba + std::size_t(w_) * h_ * 4) {
    ++vive;
  }
  ~TextureFinta() override { --vive; }
  // The object's own address serves as id, unique among living textures.
  ImTextureID id() const override { return const_cast<TextureFinta*>(this); }
  int larghezza() const override { return w; }
  int altezza() const override { return h; }
  const std::string& nome() const override { return n; }
};

struct ServiziFinti : piattaforma::ServiziUi {
  std::vector<std::string> texture_create;
  bool rifiuta_texture = false;

  piattaforma::Ridisegno ridisegno() override { return {}; }
  void imposta_titolo(const std::string&) override {}
  void chiudi_finestra() override {}
  piattaforma::TexturePtr crea_texture(const std::string& nome, int w, int h, const std::uint8_t* rgba) override {
    // Recorded before the refusal, so refused requests are listed too.
    texture_create.push_back(nome);
    if (rifiuta_texture) return nullptr;
    return std::make_shared<TextureFinta>(nome, w, h, rgba);
  }
  void copia_appunti(const std::string&) override {}
  bool apri_url(const std::string&) override { return true; }
  // An empty answer, like a dialog the user cancelled.
  std::optional<std::string> scegli_cartella(const std::string&, const std::optional<std::string>&) override {
    return std::nullopt;
  }
  std::optional<std::string> apri_file(const std::string&, const std::vector<piattaforma::FiltroFile>&,
                                       const std::optional<std::string>&) override {
    return std::nullopt;
  }
  std::optional<std::string> salva_file(const piattaforma::FiltroFile&, const std::string&) override {
    return std::nullopt;
  }
};

}  // namespace finti
