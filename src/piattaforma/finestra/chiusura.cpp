#include "piattaforma/finestra/chiusura.h"

#include <atomic>
#include <utility>

namespace piattaforma::finestra {
namespace {

// The exit hook of an end that cannot wait for the main loop, run at most once.
std::function<void()> g_salva;
bool g_salvato = false;
bool g_salvando = false;

void salva_una_volta() {
  if (g_salvato || !g_salva) return;
  g_salvato = true;
  g_salvando = true;
  g_salva();
  g_salvando = false;
}

void segui_salvataggio(std::function<void()> salva) {
  g_salva = std::move(salva);
  g_salvato = false;
}

}  // namespace
}  // namespace piattaforma::finestra

#ifdef _WIN32

#include <windows.h>

namespace piattaforma::finestra {
namespace {

std::atomic<bool> g_chiesta{false};
std::function<void()> g_sveglia;
HANDLE g_uscita_fatta = nullptr;

HWND g_finestra = nullptr;
WNDPROC g_procedura_glfw = nullptr;

BOOL WINAPI evento_console(DWORD tipo) {
  switch (tipo) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      g_chiesta = true;
      if (g_sveglia) g_sveglia();
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The process ends when this returns: wait (less than the system's 5 s) for the main
      // loop to have run the exit hook.
      g_chiesta = true;
      if (g_sveglia) g_sveglia();
      if (g_uscita_fatta) WaitForSingleObject(g_uscita_fatta, 4500);
      return TRUE;
    default:
      return FALSE;
  }
}

LRESULT CALLBACK procedura(HWND h, UINT messaggio, WPARAM wp, LPARAM lp) {
  if (messaggio == WM_QUERYENDSESSION) return TRUE;
  if (messaggio == WM_ENDSESSION) {
    // The session ends once this returns, without the main loop running again.
    if (wp) salva_una_volta();
    return 0;
  }
  return CallWindowProcW(g_procedura_glfw, h, messaggio, wp, lp);
}

}  // namespace

RichiestaFine::RichiestaFine(std::function<void()> sveglia) {
  g_chiesta = false;
  g_sveglia = std::move(sveglia);
  g_uscita_fatta = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(evento_console, TRUE);
}

RichiestaFine::~RichiestaFine() {
  SetConsoleCtrlHandler(evento_console, FALSE);
  g_sveglia = nullptr;
  if (g_uscita_fatta) CloseHandle(g_uscita_fatta);
  g_uscita_fatta = nullptr;
}

bool RichiestaFine::chiesta() const { return g_chiesta; }

void RichiestaFine::uscita_fatta() {
  if (g_uscita_fatta) SetEvent(g_uscita_fatta);
}

void segui_fine_improvvisa(void* finestra_nativa, std::function<void()> salva) {
  segui_salvataggio(std::move(salva));
  g_finestra = static_cast<HWND>(finestra_nativa);
  if (g_finestra)
    g_procedura_glfw = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(g_finestra, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedura)));
}

void lascia_fine_improvvisa() {
  if (g_finestra && g_procedura_glfw)
    SetWindowLongPtrW(g_finestra, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_procedura_glfw));
  g_finestra = nullptr;
  g_procedura_glfw = nullptr;
  g_salva = nullptr;
}

void riprendi_fine_improvvisa() {}

}  // namespace piattaforma::finestra

#else  // Linux

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace piattaforma::finestra {
namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
std::atomic<bool> g_chiesta{false};
// The handler only writes a byte here; a thread of ours wakes the main loop, which the
// handler itself cannot do safely.
int g_tubo[2] = {-1, -1};
// Not a static std::thread: one still joinable when exit() runs the static destructors
// (an X error, a library giving up) would end the program in std::terminate.
std::thread* g_vedetta = nullptr;
struct sigaction g_prima_term, g_prima_int;
bool g_term = false, g_int = false;

extern "C" void al_segnale(int) {
  const int e = errno;
  g_chiesta.store(true);
  const char c = 's';
  if (g_tubo[1] >= 0 && write(g_tubo[1], &c, 1) < 0) {
    // full or closed: a byte is already waiting, or the loop is ending anyway
  }
  errno = e;
}

// A signal that was ignored when the program started (nohup, a background job) stays so.
bool prendi(int segnale, struct sigaction& prima) {
  if (sigaction(segnale, nullptr, &prima) != 0 || prima.sa_handler == SIG_IGN) return false;
  struct sigaction sa {};
  sa.sa_handler = al_segnale;
  sigemptyset(&sa.sa_mask);
  // A second one ends the program at once, should the first not get through.
  sa.sa_flags = SA_RESTART | SA_RESETHAND;
  return sigaction(segnale, &sa, nullptr) == 0;
}

// Nothing of the window system can be used or torn down any more: the exit hook runs, the
// reason goes to standard error and the process ends at once.
[[noreturn]] void salva_ed_esci(const char* motivo) {
  salva_una_volta();
  std::fputs(motivo, stderr);
  std::_Exit(1);
}

int display_perso(Display*) { salva_ed_esci("Connessione al server grafico persa\n"); }

// Our connection and window; the codes by which the server says that a request named a
// window or drawable that no longer exists.
Display* g_display = nullptr;
Window g_finestra = 0;
int g_primo_errore_glx = -1;
// The GLX protocol's error numbers (GLXBadDrawable, GLXBadCurrentWindow,
// GLXBadCurrentDrawable, GLXBadWindow), after the extension's first error code.
constexpr int GLX_DRAWABLE = 2, GLX_FINESTRA_CORRENTE = 5, GLX_DRAWABLE_CORRENTE = 11, GLX_FINESTRA = 12;
XErrorHandler g_errore_prima = nullptr;
int g_errori_riferiti = 0;

bool finestra_sparita(const XErrorEvent& e) {
  if (g_finestra == 0 || e.resourceid != g_finestra) return false;
  if (e.error_code == BadWindow || e.error_code == BadDrawable) return true;
  if (g_primo_errore_glx < 0) return false;
  const int glx = e.error_code - g_primo_errore_glx;
  return glx == GLX_DRAWABLE || glx == GLX_FINESTRA_CORRENTE || glx == GLX_DRAWABLE_CORRENTE || glx == GLX_FINESTRA;
}

// Xlib's own handler would exit() on any error. Errors on another connection (GDK's, once
// the native dialogs are open) go to the handler that was there before, which keeps GDK's
// error traps working; GLFW's own handlers are put over this one and take it back.
int errore_x(Display* d, XErrorEvent* e) {
  if (d != g_display) return g_errore_prima ? g_errore_prima(d, e) : 0;
  if (g_salvando) return 0;  // the exit hook itself touched the gone window
  if (finestra_sparita(*e)) salva_ed_esci("La finestra del programma non esiste pi\xC3\xB9 sul server grafico\n");
  // Any other failed request only failed: it is reported and the program goes on. A fault
  // that repeats every frame is not reported endlessly.
  constexpr int MASSIMO_RIFERITI = 10;
  if (g_errori_riferiti < MASSIMO_RIFERITI) {
    char testo[160] = "";
    XGetErrorText(d, e->error_code, testo, sizeof testo);
    std::fprintf(stderr, "Errore del protocollo X: %s (richiesta %d.%d, risorsa 0x%lx)\n", testo, e->request_code,
                 e->minor_code, e->resourceid);
    if (++g_errori_riferiti == MASSIMO_RIFERITI) std::fputs("Altri errori del protocollo X non riferiti\n", stderr);
  }
  return 0;
}

void gestori_x() {
  XSetIOErrorHandler(display_perso);
  const XErrorHandler prima = XSetErrorHandler(errore_x);
  if (prima != errore_x) g_errore_prima = prima;
}

}  // namespace

RichiestaFine::RichiestaFine(std::function<void()> sveglia) {
  g_chiesta = false;
  if (pipe2(g_tubo, O_CLOEXEC) != 0) {
    g_tubo[0] = g_tubo[1] = -1;
    return;
  }
  fcntl(g_tubo[1], F_SETFL, O_NONBLOCK);  // the handler never blocks
  g_vedetta = new std::thread([sveglia = std::move(sveglia), lettura = g_tubo[0]] {
    for (;;) {
      char c = 0;
      const ssize_t n = read(lettura, &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || c == 'q') return;
      sveglia();
    }
  });
  g_term = prendi(SIGTERM, g_prima_term);
  g_int = prendi(SIGINT, g_prima_int);
}

RichiestaFine::~RichiestaFine() {
  if (g_term) sigaction(SIGTERM, &g_prima_term, nullptr);
  if (g_int) sigaction(SIGINT, &g_prima_int, nullptr);
  g_term = g_int = false;
  if (g_tubo[1] < 0) return;
  const char c = 'q';
  while (write(g_tubo[1], &c, 1) < 0 && errno == EINTR) {
  }
  if (g_vedetta) {
    g_vedetta->join();
    delete g_vedetta;
    g_vedetta = nullptr;
  }
  close(g_tubo[0]);
  close(g_tubo[1]);
  g_tubo[0] = g_tubo[1] = -1;
}

bool RichiestaFine::chiesta() const { return g_chiesta; }

void RichiestaFine::uscita_fatta() {}

void segui_fine_improvvisa(void* finestra_nativa, std::function<void()> salva) {
  segui_salvataggio(std::move(salva));
  g_display = glfwGetX11Display();
  g_finestra = static_cast<Window>(reinterpret_cast<std::uintptr_t>(finestra_nativa));
  int richiesta = 0, evento = 0, errore = 0;
  g_primo_errore_glx = g_display && XQueryExtension(g_display, "GLX", &richiesta, &evento, &errore) ? errore : -1;
  gestori_x();
}

void lascia_fine_improvvisa() { g_salva = nullptr; }

void riprendi_fine_improvvisa() { gestori_x(); }

}  // namespace piattaforma::finestra

#endif
