#pragma once
// A private X server (Xvfb) and the real program running in it, for the tests and the
// start-up benchmark: HOME and the XDG folders in a temporary folder, the window found by
// its title, closed through the window manager's close request (WM_DELETE_WINDOW).
#include <X11/Xatom.h>
#include <fcntl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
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
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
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

// Runs `corpo` in a forked child and gives its result (0 to 255). The X client library
// leaves allocations behind in modules it loads and unloads, which the leak checker of the
// test process would report: the child ends with _exit, past the checker.
template <typename F>
int in_figlio(F corpo) {
  pid_t pid = fork();
  if (pid == 0) _exit(corpo() & 0xFF);
  if (pid < 0) return 255;
  int stato = 0;
  waitpid(pid, &stato, 0);
  return WIFEXITED(stato) ? WEXITSTATUS(stato) : 255;
}

inline bool display_attivo(const std::string& display) {
  return in_figlio([&] {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return 1;
    XCloseDisplay(d);
    return 0;
  }) == 0;
}

class ServerX {
 public:
  ServerX() {
    for (int n = 91; n < 140 && pid_ < 0; ++n) {
      const std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
      const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      if (std::filesystem::exists(sock) || std::filesystem::exists(lock)) continue;
      pid_ = avvia({"Xvfb", ":" + std::to_string(n), "-screen", "0", "1400x900x24", "-nolisten", "tcp"}, {});
      if (pid_ < 0) return;
      display_ = ":" + std::to_string(n);
      // The server is up when it accepts a client.
      const auto fine = Orologio::now() + std::chrono::seconds(20);
      while (Orologio::now() < fine) {
        if (display_attivo(display_)) return;
        int stato = 0;
        if (waitpid(pid_, &stato, WNOHANG) == pid_) {  // lost a race for the number
          pid_ = -1;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
      }
    }
  }
  ~ServerX() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      attendi_fine(pid_, std::chrono::seconds(5));
    }
  }
  bool pronto() const { return pid_ > 0; }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Finds a top-level window by its exact title (_NET_WM_NAME or WM_NAME).
inline Window trova_finestra(Display* d, const std::string& titolo) {
  Window radice = DefaultRootWindow(d), r, padre;
  Window* figli = nullptr;
  unsigned int n = 0;
  Window trovata = 0;
  if (!XQueryTree(d, radice, &r, &padre, &figli, &n)) return 0;
  const Atom net_nome = XInternAtom(d, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  for (unsigned int i = 0; i < n && !trovata; ++i) {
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

// The colour of one pixel of a window as 0xRRGGBB (a 24-bit TrueColor server), or -1.
inline long pixel(Display* d, Window w, int x, int y) {
  XImage* img = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!img) return -1;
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
