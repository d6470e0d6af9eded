#pragma once
// The real window: GLFW 3 with an OpenGL 3 renderer, the toolkit's context, the services
// of ServiziUi, and the main loop that sleeps until input arrives or the earliest repaint
// asked for (at most 5 s) is due.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "piattaforma/esito.h"
#include "piattaforma/servizi_ui.h"

namespace piattaforma::finestra {

// One size of the window's icon: 8-bit RGBA, rows top to bottom.
struct Icona {
  int larghezza = 0;
  int altezza = 0;
  std::vector<unsigned char> rgba;
};

struct Opzioni {
  // The window's class for the desktop (X11 WM_CLASS, both parts) and the program name GTK
  // reports and gives its own windows.
  std::string nome_applicazione;
  std::string titolo;
  int larghezza = 1280;
  int altezza = 820;
  int larghezza_min = 800;
  int altezza_min = 500;
  std::vector<Icona> icone;  // the window system picks the size it needs
};

// What runs inside the window.
class Cliente {
 public:
  virtual ~Cliente() = default;
  // One frame, between the toolkit's NewFrame and Render.
  virtual void aggiorna_frame() = 0;
  // Once, when the window is closing, before the client is dropped.
  virtual void all_uscita() = 0;
  // The window's pixels per logical point changed (another monitor, another desktop scale),
  // between two frames: fonts and other rasters are to be made again at `densita`.
  virtual void densita_cambiata(float densita) = 0;
};

// `densita`: framebuffer pixels per logical point, for baking the fonts. The toolkit's
// display size is in logical points and io.DisplayFramebufferScale is the same density.
using Creatore = std::function<std::unique_ptr<Cliente>(ServiziUi& servizi, float densita)>;

// Opens the window, builds the client once the toolkit's context exists (before the first
// frame) and runs until the window is closed. Nothing after a normal close; the error text
// when the window or its renderer cannot be created.
Esito esegui(const Opzioni& opzioni, const Creatore& crea);

// Tells a failure that ends the program before or outside its window: a message box on
// Windows, stderr on Linux.
void segnala_errore_avvio(const std::string& titolo, const std::string& testo);

// Native dialogs (GTK's GtkFileChooserNative on Linux, IFileOpenDialog/IFileSaveDialog on
// Windows); each blocks until closed and gives the chosen path or nothing.
std::optional<std::string> dialogo_cartella(const std::string& titolo, const std::optional<std::string>& inizio);
std::optional<std::string> dialogo_apri_file(const std::string& titolo, const std::vector<FiltroFile>& filtri,
                                             const std::optional<std::string>& inizio);
std::optional<std::string> dialogo_salva_file(const FiltroFile& filtro, const std::string& nome_proposto);

// The main window the native dialogs belong to (an X11 window id, an HWND; 0 for none):
// they stay above it, centred on it.
void dialoghi_sopra(std::uintptr_t finestra_nativa);

// The program's name for GTK and the class of its dialogs' windows; before the first dialog.
void imposta_nome_programma(const std::string& nome);

// Only http and https addresses without control characters go to the browser.
bool indirizzo_web(std::string_view url);

// Opens a web address in the browser without a shell: `xdg-open` on Linux,
// ShellExecuteW on Windows. Only http, https and mailto addresses are passed on.
bool apri_indirizzo(const std::string& url);

}  // namespace piattaforma::finestra
