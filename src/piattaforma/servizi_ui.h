#pragma once
// What the UI code asks of the window and the toolkit, behind one interface: the real
// window (GLFW, OpenGL, native dialogs) implements it, and so does the headless driver
// of the tests, which records what was asked. UI code never calls GLFW or GL itself.
#include <imgui.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace piattaforma {

// The toolkit's cursor shapes have no crosshair: the map asks for one by setting this value
// with ImGui::SetMouseCursor, and the window shows the system's crosshair for it.
inline constexpr ImGuiMouseCursor CURSORE_MIRINO = ImGuiMouseCursor_COUNT;

// Thread-safe: worker threads and fetch threads ask for a frame through it.
class BersaglioRidisegno {
 public:
  virtual ~BersaglioRidisegno() = default;
  // Asks for a frame no later than `entro` from now (zero: as soon as possible).
  virtual void richiedi(std::chrono::milliseconds entro) = 0;
};

// Copyable repaint handle; a default-constructed one does nothing.
class Ridisegno {
 public:
  Ridisegno() = default;
  explicit Ridisegno(std::shared_ptr<BersaglioRidisegno> b) : b_(std::move(b)) {}
  void ora() const {
    if (b_) b_->richiedi(std::chrono::milliseconds(0));
  }
  void entro(std::chrono::milliseconds ms) const {
    if (b_) b_->richiedi(ms);
  }

 private:
  std::shared_ptr<BersaglioRidisegno> b_;
};

// A texture owned by the toolkit under a name; freed when the last handle is dropped.
class Texture {
 public:
  virtual ~Texture() = default;
  virtual ImTextureID id() const = 0;
  virtual int larghezza() const = 0;
  virtual int altezza() const = 0;
  virtual const std::string& nome() const = 0;
};
using TexturePtr = std::shared_ptr<Texture>;

struct FiltroFile {
  std::string nome;                     // "Immagini"
  std::vector<std::string> estensioni;  // without the dot: "jpg", "png"
};

class ServiziUi {
 public:
  virtual ~ServiziUi() = default;

  virtual Ridisegno ridisegno() = 0;
  virtual void imposta_titolo(const std::string& titolo) = 0;
  virtual void chiudi_finestra() = 0;

  // RGBA pixels, 8 bits a channel, rows top to bottom; filtering linear, edges clamped.
  // Must be called on the UI thread.
  virtual TexturePtr crea_texture(const std::string& nome, int larghezza, int altezza,
                                  const std::uint8_t* rgba) = 0;

  virtual void copia_appunti(const std::string& testo) = 0;
  // Opens a web address in the browser; false when no browser could be started.
  virtual bool apri_url(const std::string& url) = 0;

  // Native dialogs: modal, they block the UI thread until closed; nothing when cancelled.
  virtual std::optional<std::string> scegli_cartella(const std::string& titolo,
                                                     const std::optional<std::string>& inizio) = 0;
  virtual std::optional<std::string> apri_file(const std::string& titolo,
                                               const std::vector<FiltroFile>& filtri,
                                               const std::optional<std::string>& inizio) = 0;
  virtual std::optional<std::string> salva_file(const FiltroFile& filtro,
                                                const std::string& nome_proposto) = 0;
};

}  // namespace piattaforma
