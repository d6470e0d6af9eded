// The native file dialogs (GTK) in a private X server, answered with the keyboard.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/ambiente_app.h"
#include "app/xvfb.h"
#include "piattaforma/finestra/finestra.h"

using namespace std::chrono_literals;

namespace {

// Runs `dialogo` in a child process of its own (GTK stays out of the test process) and
// answers it with `tasto` once its window shows. The path chosen, "-" for none.
template <typename F>
std::string rispondi(const prova_xvfb::ServerX& x, const std::filesystem::path& cartella, const char* tasto, F dialogo) {
  int tubo[2];
  if (pipe(tubo) != 0) return "pipe";
  pid_t figlio = fork();
  if (figlio == 0) {
    close(tubo[0]);
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("HOME", cartella.c_str(), 1);
    setenv("GTK_USE_PORTAL", "0", 1);
    if (chdir(cartella.c_str()) != 0) _exit(2);
    std::optional<std::string> r = dialogo();
    const std::string s = r ? *r : "-";
    _exit(write(tubo[1], s.data(), s.size()) == static_cast<ssize_t>(s.size()) ? 0 : 3);
  }
  close(tubo[1]);
  // Find the dialog's window by the child's pid, give it the focus, press the key.
  const std::filesystem::path trovate = cartella / "finestre.txt";
  std::string finestra;
  const auto fine = prova_xvfb::Orologio::now() + 30s;
  while (finestra.empty() && prova_xvfb::Orologio::now() < fine) {
    pid_t p = prova_xvfb::avvia({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(figlio)},
                                {"DISPLAY=" + x.display()}, "/dev/null", trovate.string());
    prova_xvfb::attendi_fine(p, 10s);
    std::istringstream righe(prova_app::leggi(trovate));
    righe >> finestra;
    if (finestra.empty()) std::this_thread::sleep_for(50ms);
  }
  // The key goes again until the dialog closes: GTK may not have taken the focus yet.
  std::optional<int> stato;
  for (int tentativo = 0; tentativo < 15 && !finestra.empty() && !stato; ++tentativo) {
    prova_xvfb::attendi_fine(prova_xvfb::avvia({"xdotool", "windowfocus", finestra}, {"DISPLAY=" + x.display()}), 10s);
    prova_xvfb::attendi_fine(prova_xvfb::avvia({"xdotool", "key", tasto}, {"DISPLAY=" + x.display()}), 10s);
    const auto attesa = prova_xvfb::Orologio::now() + 2s;
    int st = 0;
    while (!stato && prova_xvfb::Orologio::now() < attesa) {
      if (waitpid(figlio, &st, WNOHANG) == figlio) stato = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
      else std::this_thread::sleep_for(20ms);
    }
  }
  if (!stato) stato = prova_xvfb::attendi_fine(figlio, 1s);
  std::string risposta;
  char buf[4096];
  ssize_t n;
  while ((n = read(tubo[0], buf, sizeof buf)) > 0) risposta.append(buf, static_cast<std::size_t>(n));
  close(tubo[0]);
  if (finestra.empty()) return "no window";
  if (!stato || *stato != 0) return "child failed";
  return risposta;
}

}  // namespace

TEST(DialoghiNativi, SalvaConIlNomePropostoEAnnullaConEsc) {
  prova_xvfb::ServerX x;
  ASSERT_TRUE(x.pronto());
  prova_app::UtenteProva u;
  const std::filesystem::path qui = u.radice();
  EXPECT_EQ(rispondi(x, qui, "Return",
                     [] {
                       return piattaforma::finestra::dialogo_salva_file({"Dati JSON", {"json"}}, "lavori.json");
                     }),
            (qui / "lavori.json").string());
  EXPECT_EQ(rispondi(x, qui, "Escape",
                     [&] {
                       return piattaforma::finestra::dialogo_apri_file(
                           "Scegli un'immagine", {{"Immagini", {"jpg", "png"}}}, qui.string());
                     }),
            "-");
}
