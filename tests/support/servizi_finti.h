#pragma once
// Headless toolkit services: they record what the UI asked for (titles, textures with their
// pixels, addresses, dialogs, repaint requests), and the test answers the native dialogs in
// advance or has textures refused.
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "piattaforma/servizi_ui.h"

namespace prova {

class ServiziFinti : public piattaforma::ServiziUi {
 public:
  struct TextureFinta {
    std::string nome;
    int larghezza = 0;
    int altezza = 0;
    std::vector<std::uint8_t> rgba;
  };
  struct DialogoChiesto {
    std::string tipo;  // "cartella", "apri", "salva"
    std::string titolo;
    std::vector<piattaforma::FiltroFile> filtri;
    std::optional<std::string> inizio;
    std::string nome_proposto;
  };

  ServiziFinti();

  piattaforma::Ridisegno ridisegno() override;
  void imposta_titolo(const std::string& titolo) override;
  void chiudi_finestra() override;
  piattaforma::TexturePtr crea_texture(const std::string& nome, int larghezza, int altezza,
                                       const std::uint8_t* rgba) override;
  void copia_appunti(const std::string& testo) override;
  bool apri_url(const std::string& url) override;
  std::optional<std::string> scegli_cartella(const std::string& titolo,
                                             const std::optional<std::string>& inizio) override;
  std::optional<std::string> apri_file(const std::string& titolo,
                                       const std::vector<piattaforma::FiltroFile>& filtri,
                                       const std::optional<std::string>& inizio) override;
  std::optional<std::string> salva_file(const piattaforma::FiltroFile& filtro,
                                        const std::string& nome_proposto) override;

  // What was asked.
  std::vector<std::string> titoli;        // every title sent, in order
  int chiusure = 0;
  std::vector<std::string> url_aperti;
  bool esito_apri_url = true;
  std::string appunti;
  std::vector<DialogoChiesto> dialoghi;
  // Answers for the next dialogs, in order; an empty queue answers "cancelled".
  std::deque<std::optional<std::string>> risposte_dialoghi;

  // Textures alive now (by name), every name asked for in order, and the number created.
  std::vector<std::string> texture_vive() const;
  std::vector<std::string> nomi_texture;
  bool rifiuta_texture = false;  // every texture asked for is refused (none is made)
  const TextureFinta* texture(const std::string& nome) const;
  const TextureFinta* texture_per_id(ImTextureID id) const;
  int texture_create = 0;

  // Repaint requests from any thread (milliseconds each), thread-safe.
  std::vector<std::chrono::milliseconds> richieste_ridisegno() const;
  void azzera_richieste_ridisegno();

 private:
  struct Registro;
  std::shared_ptr<Registro> registro_;
  std::shared_ptr<std::map<ImTextureID, TextureFinta>> texture_;
  std::uintptr_t prossimo_id_ = 0x1000;
};

}  // namespace prova
