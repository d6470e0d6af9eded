#pragma once
// A private X server (Xvfb) and the real program running in it, for the tests and the
// start-up benchmark: HOME and the XDG folders in a temporary folder, the window found by
// its title, closed through the window manager's close request (WM_DELETE_WINDOW).
#include <X11/Xatom.h>
#include <fcntl.h>
#include <poll.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace prova_xvfb {

using Orologio = std::chrono::steady_clock;

inline pid_t avvia(const std::vector<std::string>& argomenti, const std::vector<std::string>& ambiente,
                   const std::string& uscita_errori = "/dev/null", const std::string& uscita = "/dev/null") {
  std::vector<char*> argv;
  for (const std::string& a : argomenti) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env_testi;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    bool sostituito = false;
    for (const std::string& n : ambiente)
      if (v.substr(0, v.find('=') + 1) == n.substr(0, n.find('=') + 1)) sostituito = true;
    if (!sostituito) env_testi.push_back(v);
  }
  for (const std::string& n : ambiente) env_testi.push_back(n);
  std::vector<char*> envp;
  for (std::string& e : env_testi) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, uscita.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, uscita_errori.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The signals a test sends reach the program at their default, whatever the test was
  // started with (a background job ignores SIGINT).
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t predefiniti;
  sigemptyset(&predefiniti);
  sigaddset(&predefiniti, SIGINT);
  sigaddset(&predefiniti, SIGTERM);
  posix_spawnattr_setsigdefault(&attr, &predefiniti);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &fa, &attr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

// Waits for the process to end, at most `limite`; kills it after that. The exit status, or
// nothing when it had to be killed or died of a signal.
inline std::optional<int> attendi_fine(pid_t pid, std::chrono::milliseconds limite) {
  const auto fine = Orologio::now() + limite;
  int stato = 0;
  while (Orologio::now() < fine) {
    pid_t r = waitpid(pid, &stato, WNOHANG);
    if (r == pid) return WIFEXITED(stato) ? std::optional<int>(WEXITSTATUS(stato)) : std::nullopt;
    if (r < 0) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &stato, 0);
  return std::nullopt;
}

// The code of the last X error seen inside `con_x` (0: none since it was cleared).
inline int& ultimo_errore_x() {
  static int codice = 0;
  return codice;
}

// Runs `corpo`, which uses the X client library, and gives its result (0 to 255). The
// library leaves allocations behind in modules it loads and unloads, which the leak checker
// would report: what it allocates here is not checked. (A forked child would not do: the
// test process has threads, and the child can inherit a lock another thread held.) An X
// error, such as a window that went away, fails the call that caused it instead of ending
// the process.
template <typename F>
int con_x(F corpo) {
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler senza_controllo;
#endif
  ultimo_errore_x() = 0;
  const XErrorHandler prima = XSetErrorHandler([](Display*, XErrorEvent* e) {
    ultimo_errore_x() = e->error_code;
    return 0;
  });
  const int r = corpo() & 0xFF;
  XSetErrorHandler(prima);
  return r;
}

// A started program that does not outlive its test: ended at the latest when the scope is
// left (a failed assertion).
class Programma {
 public:
  explicit Programma(pid_t pid) : pid_(pid) {}
  ~Programma() {
    if (pid_ > 0) attendi_fine(pid_, std::chrono::milliseconds(0));
  }
  Programma(const Programma&) = delete;
  Programma& operator=(const Programma&) = delete;

  pid_t pid() const { return pid_; }
  // Whether it has ended (still to be reaped by `attendi`).
  bool finito() const {
    if (pid_ <= 0) return true;
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return true;
    return info.si_pid == pid_;
  }
  // Its exit status, waiting at most `limite` (then it is killed: nothing).
  std::optional<int> attendi(std::chrono::milliseconds limite) {
    const std::optional<int> r = attendi_fine(pid_, limite);
    pid_ = -1;
    return r;
  }

 private:
  pid_t pid_;
};

class ServerX {
 public:
  // The server picks a free display number itself and says which once it accepts
  // clients: tests that start servers at once never share one.
  explicit ServerX(const std::string& schermo = "1400x900x24") {
    int tubo[2];
    if (pipe2(tubo, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, tubo[1], 3);  // dup2 clears close-on-exec
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const std::vector<std::string> argomenti = {"Xvfb", "-displayfd", "3", "-screen", "0", schermo, "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (const std::string& x : argomenti) argv.push_back(const_cast<char*>(x.c_str()));
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(tubo[1]);
    std::string numero;
    const auto fine = Orologio::now() + std::chrono::seconds(30);
    while (pid_ > 0 && Orologio::now() < fine) {
      pollfd p{tubo[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char c = 0;
      if (read(tubo[0], &c, 1) != 1) break;
      if (c == '\n') {
        display_ = ":" + numero;
        break;
      }
      numero += c;
    }
    close(tubo[0]);
    if (display_.empty() && pid_ > 0) termina();
  }
  ~ServerX() { termina(); }
  // Ends the server now: its clients lose their connection.
  void termina() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      attendi_fine(pid_, std::chrono::seconds(5));
    }
    pid_ = -1;
  }
  bool pronto() const { return pid_ > 0; }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Finds a top-level window on the screen (mapped) by its exact title (_NET_WM_NAME or
// WM_NAME).
inline Window trova_finestra(Display* d, const std::string& titolo) {
  Window radice = DefaultRootWindow(d), r, padre;
  Window* figli = nullptr;
  unsigned int n = 0;
  Window trovata = 0;
  if (!XQueryTree(d, radice, &r, &padre, &figli, &n)) return 0;
  const Atom net_nome = XInternAtom(d, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  for (unsigned int i = 0; i < n && !trovata; ++i) {
    XWindowAttributes attr;
    if (!XGetWindowAttributes(d, figli[i], &attr) || attr.map_state != IsViewable) continue;
    Atom tipo;
    int formato;
    unsigned long quanti, resto;
    unsigned char* dati = nullptr;
    if (XGetWindowProperty(d, figli[i], net_nome, 0, 1024, False, utf8, &tipo, &formato, &quanti, &resto, &dati) ==
            Success &&
        dati) {
      if (titolo == reinterpret_cast<char*>(dati)) trovata = figli[i];
      XFree(dati);
    }
    if (!trovata) {
      char* nome = nullptr;
      if (XFetchName(d, figli[i], &nome) && nome) {
        if (titolo == nome) trovata = figli[i];
        XFree(nome);
      }
    }
  }
  if (figli) XFree(figli);
  return trovata;
}

// Waits up to `limite` for the window titled `titolo` to be on the screen, giving up early
// once `finito` says the program has ended; 0 when it never showed.
template <typename F = bool (*)()>
Window attendi_finestra(Display* d, const std::string& titolo, std::chrono::milliseconds limite,
                        F finito = [] { return false; }) {
  Window w = 0;
  const auto fine = Orologio::now() + limite;
  while (!w && Orologio::now() < fine && !finito()) {
    w = trova_finestra(d, titolo);
    if (!w) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return w;
}

// The colour of one pixel of a window as 0xRRGGBB (a 24-bit TrueColor server), or -1 (also
// after an X error, such as a window that has gone).
inline long pixel(Display* d, Window w, int x, int y) {
  ultimo_errore_x() = 0;
  XImage* img = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!img || ultimo_errore_x() != 0) {
    if (img) XDestroyImage(img);
    return -1;
  }
  const long p = static_cast<long>(XGetPixel(img, 0, 0) & 0xFFFFFF);
  XDestroyImage(img);
  return p;
}

// Asks the window to close, as a window manager does when the user clicks its close box.
inline void chiedi_chiusura(Display* d, Window w) {
  XEvent e;
  std::memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
}

}  // namespace prova_xvfb
