#pragma once
// Ends that come from outside the window: a logout, `kill`, a service manager, Ctrl+C in a
// terminal, the end of the session on Windows, a display that goes away. The first ones
// take the close button's path from the main loop; the last two cannot wait for it and run
// the exit hook where they are.
#include <functional>

namespace piattaforma::finestra {

class RichiestaFine {
 public:
  // Installs the handlers (SIGTERM and SIGINT on Linux, console control events on Windows);
  // `sveglia` wakes the main loop and may be called from any thread.
  explicit RichiestaFine(std::function<void()> sveglia);
  ~RichiestaFine();
  RichiestaFine(const RichiestaFine&) = delete;
  RichiestaFine& operator=(const RichiestaFine&) = delete;

  // An end was asked for: the main loop closes the window as the close button does.
  bool chiesta() const;
  // The exit hook has run: a Windows console close that waits for it may go on.
  void uscita_fatta();
};

// Where the session ends (Windows: WM_ENDSESSION to `finestra_nativa`, an HWND), the
// display is lost (X11: the connection's I/O error) or the window is destroyed from outside
// (X11: the server's error for a request on `finestra_nativa`, GLFW's window id),
// `salva` runs once and the process ends. Other X protocol errors are reported on standard
// error and the program goes on. `salva` stays in use until `lascia_fine_improvvisa`.
void segui_fine_improvvisa(void* finestra_nativa, std::function<void()> salva);
void lascia_fine_improvvisa();
// GTK puts its own X error handlers in place when it starts: ours again.
void riprendi_fine_improvvisa();

}  // namespace piattaforma::finestra
