#include "piattaforma/finestra/finestra.h"
#include "piattaforma/finestra/scadenza.h"

#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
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
    return std::make_shared<TextureGl>(id, nome, larghezza, altezza);
  }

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
    ImGuiIO& io = ImGui::GetIO();
    for (bool& b : io.MouseDown) b = false;
    for (bool& k : io.KeysDown) k = false;
    scadenza_->richiedi(std::chrono::milliseconds(0));
    return r;
  }

  GLFWwindow* w_;
  std::shared_ptr<Scadenza> scadenza_;
};

// Every input event asks for a couple of frames more: the toolkit settles hover and popups
// over the frames that follow an event.
std::atomic<int> g_frame_dopo_input{0};
void segna_input() { g_frame_dopo_input = 3; }
void cb_tasto(GLFWwindow*, int, int, int, int) { segna_input(); }
void cb_carattere(GLFWwindow*, unsigned int) { segna_input(); }
void cb_bottone(GLFWwindow*, int, int, int) { segna_input(); }
void cb_cursore(GLFWwindow*, double, double) { segna_input(); }
void cb_rotella(GLFWwindow*, double, double) { segna_input(); }
void cb_entra(GLFWwindow*, int) { segna_input(); }
void cb_fuoco(GLFWwindow*, int) { segna_input(); }
void cb_dimensione(GLFWwindow*, int, int) { segna_input(); }

}  // namespace

std::optional<std::string> esegui(const Opzioni& o, const Creatore& crea) {
  glfwSetErrorCallback(errore_glfw);
  if (!glfwInit()) return "Impossibile avviare il sistema a finestre: " + g_ultimo_errore;

  if (!o.nome_applicazione.empty()) {
    glfwWindowHintString(GLFW_X11_CLASS_NAME, o.nome_applicazione.c_str());
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, o.nome_applicazione.c_str());
    imposta_nome_programma(o.nome_applicazione);
  }
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  GLFWwindow* w = glfwCreateWindow(o.larghezza, o.altezza, o.titolo.c_str(), nullptr, nullptr);
  if (!w) {
    std::string e = "Impossibile creare la finestra: " + g_ultimo_errore;
    glfwTerminate();
    return e;
  }
  glfwSetWindowSizeLimits(w, o.larghezza_min, o.altezza_min, GLFW_DONT_CARE, GLFW_DONT_CARE);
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

  // Our callbacks first: the toolkit's backend chains to them.
  glfwSetKeyCallback(w, cb_tasto);
  glfwSetCharCallback(w, cb_carattere);
  glfwSetMouseButtonCallback(w, cb_bottone);
  glfwSetCursorPosCallback(w, cb_cursore);
  glfwSetScrollCallback(w, cb_rotella);
  glfwSetCursorEnterCallback(w, cb_entra);
  glfwSetWindowFocusCallback(w, cb_fuoco);
  glfwSetFramebufferSizeCallback(w, cb_dimensione);

  IMGUI_CHECKVERSION();
  ImGuiContext* ctx = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // widget memory in memory only
  io.LogFilename = nullptr;
  if (!ImGui_ImplGlfw_InitForOpenGL(w, true) || !ImGui_ImplOpenGL3_Init("#version 130")) {
    ImGui::DestroyContext(ctx);
    glfwDestroyWindow(w);
    glfwTerminate();
    return std::string("Impossibile inizializzare il renderer OpenGL");
  }

  auto scadenza = std::make_shared<Scadenza>(std::this_thread::get_id(), [] { glfwPostEmptyEvent(); });
  ServiziGlfw servizi(w, scadenza);
  float densita = 1.0f;
  {
    int ww = 0, wh = 0, fw = 0, fh = 0;
    glfwGetWindowSize(w, &ww, &wh);
    glfwGetFramebufferSize(w, &fw, &fh);
    if (ww > 0 && fw > 0) densita = static_cast<float>(fw) / static_cast<float>(ww);
  }
  std::unique_ptr<Cliente> cliente = crea(servizi, densita);

  GLFWcursor* mirino = nullptr;
  bool mirino_attivo = false;
  const auto massimo = std::chrono::seconds(5);
  while (!glfwWindowShouldClose(w)) {
    const auto adesso = Orologio::now();
    auto fino = adesso + massimo;
    if (auto p = scadenza->prossima()) fino = std::min(fino, *p);
    if (g_frame_dopo_input > 0) fino = adesso;
    if (fino > adesso)
      glfwWaitEventsTimeout(std::chrono::duration<double>(fino - adesso).count());
    else
      glfwPollEvents();
    if (glfwWindowShouldClose(w)) break;
    // A wake-up that came before the deadline without input (another thread moved the
    // deadline later than now) waits again.
    const auto dopo = Orologio::now();
    auto p = scadenza->prossima();
    if (g_frame_dopo_input <= 0 && p && *p > dopo && dopo < adesso + massimo) continue;
    if (g_frame_dopo_input > 0) --g_frame_dopo_input;
    scadenza->azzera();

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
    ImGui::NewFrame();
    cliente->aggiorna_frame();
    ImGui::Render();
    int fw = 0, fh = 0;
    glfwGetFramebufferSize(w, &fw, &fh);
    glViewport(0, 0, fw, fh);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glfwSwapBuffers(w);
  }

  cliente->all_uscita();
  cliente.reset();  // textures go while the GL context is still there
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  if (mirino) glfwDestroyCursor(mirino);
  ImGui::DestroyContext(ctx);
  glfwDestroyWindow(w);
  glfwTerminate();
  return std::nullopt;
}

}  // namespace piattaforma::finestra
