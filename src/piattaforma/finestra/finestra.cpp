#include "piattaforma/finestra/finestra.h"
#include "piattaforma/finestra/chiusura.h"
#include "piattaforma/finestra/scadenza.h"
#include "piattaforma/impronta_frame.h"
#include "piattaforma/risveglio.h"
#include "piattaforma/finestra/ganci/ganci_imgui.h"

#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#ifdef _WIN32
#define GLFW_EXPOSE_NATIVE_WIN32
#else
#define GLFW_EXPOSE_NATIVE_X11
#endif
#include <GLFW/glfw3native.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>

namespace piattaforma::finestra {
namespace {

using Orologio = std::chrono::steady_clock;

std::string g_ultimo_errore;
void errore_glfw(int codice, const char* descrizione) {
  g_ultimo_errore = std::string(descrizione ? descrizione : "errore sconosciuto") + " (GLFW " +
                    std::to_string(codice) + ")";
}

// Set by every callback: the wake-up came from the window system, not from a worker.
bool g_input = false;
CodaInput* g_coda = nullptr;

class TextureGl : public Texture {
 public:
  TextureGl(GLuint id, std::string nome, int w, int h) : id_(id), nome_(std::move(nome)), w_(w), h_(h) {}
  ~TextureGl() override { glDeleteTextures(1, &id_); }
  ImTextureID id() const override { return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(id_)); }
  int larghezza() const override { return w_; }
  int altezza() const override { return h_; }
  const std::string& nome() const override { return nome_; }

 private:
  GLuint id_;
  std::string nome_;
  int w_, h_;
};

class ServiziGlfw : public ServiziUi {
 public:
  ServiziGlfw(GLFWwindow* w, std::shared_ptr<Scadenza> s) : w_(w), scadenza_(std::move(s)) {}

  Ridisegno ridisegno() override { return Ridisegno(scadenza_); }
  void imposta_titolo(const std::string& titolo) override { glfwSetWindowTitle(w_, titolo.c_str()); }
  void chiudi_finestra() override { glfwSetWindowShouldClose(w_, GLFW_TRUE); }

  TexturePtr crea_texture(const std::string& nome, int larghezza, int altezza, const std::uint8_t* rgba) override {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, 0x812F /* GL_CLAMP_TO_EDGE */);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, 0x812F);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(0x0CF2 /* GL_UNPACK_ROW_LENGTH */, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, larghezza, altezza, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    ++generazione_;
    return std::make_shared<TextureGl>(id, nome, larghezza, altezza);
  }
  // Grows with every texture made: a freed id can come back with other pixels.
  std::uint64_t generazione_texture() const { return generazione_; }

  void copia_appunti(const std::string& testo) override { glfwSetClipboardString(w_, testo.c_str()); }
  bool apri_url(const std::string& url) override { return apri_indirizzo(url); }

  std::optional<std::string> scegli_cartella(const std::string& titolo, const std::optional<std::string>& inizio) override {
    return dopo_dialogo(dialogo_cartella(titolo, inizio));
  }
  std::optional<std::string> apri_file(const std::string& titolo, const std::vector<FiltroFile>& filtri,
                                       const std::optional<std::string>& inizio) override {
    return dopo_dialogo(dialogo_apri_file(titolo, filtri, inizio));
  }
  std::optional<std::string> salva_file(const FiltroFile& filtro, const std::string& nome_proposto) override {
    return dopo_dialogo(dialogo_salva_file(filtro, nome_proposto));
  }

 private:
  // While a dialog ran, the window saw no button releases: forget what was held.
  std::optional<std::string> dopo_dialogo(std::optional<std::string> r) {
    if (g_coda) g_coda->svuota(ImGui::GetIO());
    scadenza_->richiedi(std::chrono::milliseconds(0));
    return r;
  }

  GLFWwindow* w_;
  std::shared_ptr<Scadenza> scadenza_;
  std::uint64_t generazione_ = 0;
};

void cb_tasto(GLFWwindow*, int tasto, int, int azione, int) {
  g_input = true;
  // A held key repeats in the toolkit from its own timing; the repeat only wakes the loop.
  if (g_coda && azione != GLFW_REPEAT) g_coda->tasto(tasto, azione == GLFW_PRESS);
}
void cb_bottone(GLFWwindow*, int bottone, int azione, int) {
  g_input = true;
  if (g_coda) g_coda->bottone_mouse(bottone, azione == GLFW_PRESS);
}
void cb_carattere(GLFWwindow* w, unsigned int c) {
  g_input = true;
  ImGui_ImplGlfw_CharCallback(w, c);
}
void cb_rotella(GLFWwindow* w, double x, double y) {
  g_input = true;
  ImGui_ImplGlfw_ScrollCallback(w, x, y);
}
void cb_entra(GLFWwindow* w, int dentro) {
  g_input = true;
  ImGui_ImplGlfw_CursorEnterCallback(w, dentro);
}
void cb_fuoco(GLFWwindow* w, int fuoco) {
  g_input = true;
  ImGui_ImplGlfw_WindowFocusCallback(w, fuoco);
}
void cb_cursore(GLFWwindow*, double, double) { g_input = true; }
void cb_dimensione(GLFWwindow*, int, int) { g_input = true; }
// The window moved to a monitor of another density, or the desktop's scale changed.
bool g_scala_cambiata = false;
void cb_scala(GLFWwindow*, float, float) {
  g_scala_cambiata = true;
  g_input = true;
}

// Framebuffer pixels per window coordinate.
float pixel_per_coordinata(GLFWwindow* w) {
  int ww = 0, wh = 0, fw = 0, fh = 0;
  glfwGetWindowSize(w, &ww, &wh);
  glfwGetFramebufferSize(w, &fw, &fh);
  return ww > 0 && fw > 0 ? static_cast<float>(fw) / static_cast<float>(ww) : 1.0f;
}
// Window coordinates per logical point: the monitor's content scale, less what the
// framebuffer already adds where the system sizes windows in points.
float scala_finestra(GLFWwindow* w) {
  float sx = 1.0f, sy = 1.0f;
  glfwGetWindowContentScale(w, &sx, &sy);
  const float s = sx / pixel_per_coordinata(w);
  return s > 0.25f && s < 8.0f ? s : 1.0f;
}
// Framebuffer pixels per logical point.
float densita_finestra(GLFWwindow* w) { return pixel_per_coordinata(w) * scala_finestra(w); }
// The window's contents were lost (uncovered, resized): the next frame is drawn even when
// it equals the last one.
bool g_contenuto_perso = true;
void cb_rinfresca(GLFWwindow*) {
  g_contenuto_perso = true;
  g_input = true;
}

}  // namespace

Esito esegui(const Opzioni& o, const Creatore& crea) {
  glfwSetErrorCallback(errore_glfw);
  if (!glfwInit()) return Esito::errore("Impossibile avviare il sistema a finestre: " + g_ultimo_errore);
  // From the start: a request that comes while the window opens is taken by the first loop.
  std::optional<RichiestaFine> fine_chiesta;
  fine_chiesta.emplace([] { glfwPostEmptyEvent(); });

  if (!o.nome_applicazione.empty()) {
    glfwWindowHintString(GLFW_X11_CLASS_NAME, o.nome_applicazione.c_str());
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, o.nome_applicazione.c_str());
    imposta_nome_programma(o.nome_applicazione);
  }
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  // Shown once the first frame is laid out and drawn: no empty window while the fonts are
  // baked, no provisional layout.
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  // The sizes asked for are logical points: on a denser monitor the window is as much larger.
  glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
  GLFWwindow* w = glfwCreateWindow(o.larghezza, o.altezza, o.titolo.c_str(), nullptr, nullptr);
  if (!w) {
    Esito e = Esito::errore("Impossibile creare la finestra: " + g_ultimo_errore);
    fine_chiesta.reset();
    glfwTerminate();
    return e;
  }
  float scala = scala_finestra(w);
  auto limiti = [&] {
    glfwSetWindowSizeLimits(w, static_cast<int>(std::lround(static_cast<float>(o.larghezza_min) * scala)),
                            static_cast<int>(std::lround(static_cast<float>(o.altezza_min) * scala)), GLFW_DONT_CARE,
                            GLFW_DONT_CARE);
  };
  limiti();
  {
    std::vector<GLFWimage> icone;
    for (const Icona& i : o.icone) {
      if (i.larghezza > 0 && i.altezza > 0 &&
          i.rgba.size() == static_cast<std::size_t>(i.larghezza) * static_cast<std::size_t>(i.altezza) * 4)
        icone.push_back({i.larghezza, i.altezza, const_cast<unsigned char*>(i.rgba.data())});
    }
    // GLFW copies the pixels.
    if (!icone.empty()) glfwSetWindowIcon(w, static_cast<int>(icone.size()), icone.data());
  }
  glfwMakeContextCurrent(w);
  glfwSwapInterval(1);

  // Ours, not the backend's: keys and buttons go through the queue, the rest on to the
  // backend; every one marks the wake-up as input.
  glfwSetKeyCallback(w, cb_tasto);
  glfwSetCharCallback(w, cb_carattere);
  glfwSetMouseButtonCallback(w, cb_bottone);
  glfwSetCursorPosCallback(w, cb_cursore);
  glfwSetScrollCallback(w, cb_rotella);
  glfwSetCursorEnterCallback(w, cb_entra);
  glfwSetWindowFocusCallback(w, cb_fuoco);
  glfwSetFramebufferSizeCallback(w, cb_dimensione);
  glfwSetWindowRefreshCallback(w, cb_rinfresca);
  glfwSetWindowContentScaleCallback(w, cb_scala);

  IMGUI_CHECKVERSION();
  ImGuiContext* ctx = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // widget memory in memory only
  io.LogFilename = nullptr;
  if (!ImGui_ImplGlfw_InitForOpenGL(w, false) || !ImGui_ImplOpenGL3_Init("#version 130")) {
    ImGui::DestroyContext(ctx);
    glfwDestroyWindow(w);
    fine_chiesta.reset();
    glfwTerminate();
    return Esito::errore("Impossibile inizializzare il renderer OpenGL");
  }

  auto scadenza = std::make_shared<Scadenza>(std::this_thread::get_id(), [] { glfwPostEmptyEvent(); });
  ServiziGlfw servizi(w, scadenza);
  // Fonts, PINs and the other rasters are made at this many pixels per point.
  float densita = densita_finestra(w);
  std::unique_ptr<Cliente> cliente = crea(servizi, densita);
#ifdef _WIN32
  void* nativa = glfwGetWin32Window(w);
#else
  void* nativa = reinterpret_cast<void*>(static_cast<std::uintptr_t>(glfwGetX11Window(w)));
#endif
  dialoghi_sopra(reinterpret_cast<std::uintptr_t>(nativa));
  segui_fine_improvvisa(nativa, [&] { cliente->all_uscita(); });

  CodaInput coda;
  coda.modificatori.ctrl[0] = GLFW_KEY_LEFT_CONTROL;
  coda.modificatori.ctrl[1] = GLFW_KEY_RIGHT_CONTROL;
  coda.modificatori.shift[0] = GLFW_KEY_LEFT_SHIFT;
  coda.modificatori.shift[1] = GLFW_KEY_RIGHT_SHIFT;
  coda.modificatori.alt[0] = GLFW_KEY_LEFT_ALT;
  coda.modificatori.alt[1] = GLFW_KEY_RIGHT_ALT;
#ifndef _WIN32
  coda.modificatori.super[0] = GLFW_KEY_LEFT_SUPER;
  coda.modificatori.super[1] = GLFW_KEY_RIGHT_SUPER;
#endif
  g_coda = &coda;
  Assestamento assestamento;

  GLFWcursor* mirino = nullptr;
  bool mirino_attivo = false;
  unsigned atlante_caricato = revisione_atlante();
  auto frame = [&] {
    ImGui_ImplOpenGL3_NewFrame();
    // The backend knows only the toolkit's own shapes: the crosshair is set here, and the
    // backend is kept from overriding it for this frame.
    if (ImGui::GetMouseCursor() == CURSORE_MIRINO) {
      if (!mirino) mirino = glfwCreateStandardCursor(GLFW_CROSSHAIR_CURSOR);
      glfwSetCursor(w, mirino);
      io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
      mirino_attivo = true;
    } else if (mirino_attivo) {
      io.ConfigFlags &= ~ImGuiConfigFlags_NoMouseCursorChange;
      mirino_attivo = false;
    }
    ImGui_ImplGlfw_NewFrame();
    // The toolkit lays out in logical points; the renderer scales them to the pixels.
    if (scala != 1.0f) {
      io.DisplaySize = ImVec2(io.DisplaySize.x / scala, io.DisplaySize.y / scala);
      io.DisplayFramebufferScale = ImVec2(io.DisplayFramebufferScale.x * scala, io.DisplayFramebufferScale.y * scala);
      if (io.MousePos.x != -FLT_MAX && io.MousePos.y != -FLT_MAX)
        io.MousePos = ImVec2(io.MousePos.x / scala, io.MousePos.y / scala);
    }
    coda.applica(io);  // after the backend, which reads the buttons' live state
    ImGui::NewFrame();
    cliente->aggiorna_frame();
    ImGui::Render();
  };

  std::uint64_t ultima_impronta = 0;
  int ultimo_fw = -1, ultimo_fh = -1;
  ImVec4 ultimo_fondo{-1, -1, -1, -1};
  // Draws and swaps the frame just rendered, unless it equals the one on the screen.
  auto mostra = [&] {
    int fw = 0, fh = 0;
    glfwGetFramebufferSize(w, &fw, &fh);
    const ImVec4 fondo = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    const std::uint64_t impronta = impronta_frame(*ImGui::GetDrawData(), servizi.generazione_texture());
    const bool uguale = !g_contenuto_perso && impronta == ultima_impronta && fw == ultimo_fw && fh == ultimo_fh &&
                        std::memcmp(&fondo, &ultimo_fondo, sizeof fondo) == 0;
    if (uguale) return;
    g_contenuto_perso = false;
    ultima_impronta = impronta;
    ultimo_fw = fw;
    ultimo_fh = fh;
    ultimo_fondo = fondo;
    glViewport(0, 0, fw, fh);
    glClearColor(fondo.x, fondo.y, fondo.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Glyphs added while the frame was built are in the atlas's pixels, not yet on the GPU:
    // they go into the same texture, which the frame's draw lists already name.
    if (revisione_atlante() != atlante_caricato) {
      unsigned char* px = nullptr;
      int tw = 0, th = 0;
      io.Fonts->GetTexDataAsRGBA32(&px, &tw, &th);
      GLint prima = 0;
      glGetIntegerv(GL_TEXTURE_BINDING_2D, &prima);
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::intptr_t>(io.Fonts->TexID)));
      glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tw, th, GL_RGBA, GL_UNSIGNED_BYTE, px);
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(prima));
      atlante_caricato = revisione_atlante();
    }
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glfwSwapBuffers(w);
  };

  risveglio(assestamento, &coda, frame);
#ifndef _WIN32
  {
    // Until the first buffer arrives the server fills the window with its background:
    // the style's, not black.
    const ImVec4 f = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    auto c = [](float v) { return static_cast<unsigned long>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    Display* d = glfwGetX11Display();
    XSetWindowBackground(d, glfwGetX11Window(w), (c(f.x) << 16) | (c(f.y) << 8) | c(f.z));
  }
#endif
  glfwShowWindow(w);
  mostra();

  const auto massimo = std::chrono::seconds(5);
  while (!glfwWindowShouldClose(w)) {
    const auto adesso = Orologio::now();
    auto fino = adesso + massimo;
    if (auto p = scadenza->prossima()) fino = std::min(fino, *p);
    g_input = false;
    if (fino > adesso)
      glfwWaitEventsTimeout(std::chrono::duration<double>(fino - adesso).count());
    else
      glfwPollEvents();
    if (fine_chiesta->chiesta()) glfwSetWindowShouldClose(w, GLFW_TRUE);
    if (glfwWindowShouldClose(w)) break;
    // A wake-up that came before the deadline without input (another thread moved the
    // deadline later than now) waits again.
    const auto dopo = Orologio::now();
    auto p = scadenza->prossima();
    if (!g_input && p && *p > dopo && dopo < adesso + massimo) continue;
    scadenza->azzera();

    if (g_scala_cambiata) {
      g_scala_cambiata = false;
      scala = scala_finestra(w);
      limiti();
      const float nuova = densita_finestra(w);
      if (nuova != densita) {
        densita = nuova;
        cliente->densita_cambiata(densita);
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
      }
      assestamento.dimentica();
    }
    risveglio(assestamento, &coda, frame);
    mostra();
  }

  g_coda = nullptr;
  dialoghi_sopra(0);
  lascia_fine_improvvisa();
  cliente->all_uscita();
  fine_chiesta->uscita_fatta();
  cliente.reset();  // textures go while the GL context is still there
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  if (mirino) glfwDestroyCursor(mirino);
  ImGui::DestroyContext(ctx);
  glfwDestroyWindow(w);
  fine_chiesta.reset();
  glfwTerminate();
  return {};
}

}  // namespace piattaforma::finestra
