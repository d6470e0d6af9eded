// The real program in a real window under a private X server.
#include <gtest/gtest.h>

#ifdef _WIN32
// The real window here is X11 under a private X server: nothing of it is the Windows program.
TEST(AvvioReale, SoloSuLinux) { GTEST_SKIP() << "the Linux program started under Xvfb and its X11 window checked; the .exe starts in scripts/fumo-windows.sh"; }
#else

#include <fstream>

#include "app/prova_reale.h"

using namespace std::chrono_literals;

namespace {

// The sizes of the pictures in the window's _NET_WM_ICON (width, height, pixels... each),
// square ones only; a picture with a transparent corner and an opaque centre.
std::vector<long> lati_icona(Display* d, Window w) {
  Atom tipo = 0;
  int formato = 0;
  unsigned long n = 0, resto = 0;
  unsigned char* dati = nullptr;
  std::vector<long> lati;
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_ICON", False), 0, 1 << 24, False, XA_CARDINAL, &tipo,
                         &formato, &n, &resto, &dati) != Success || !dati)
    return lati;
  const long* v = reinterpret_cast<const long*>(dati);  // format 32 comes as longs
  for (unsigned long i = 0; i + 2 <= n;) {
    const long lw = v[i], lh = v[i + 1];
    if (lw <= 0 || lh <= 0 || i + 2 + static_cast<unsigned long>(lw * lh) > n) break;
    const long* px = v + i + 2;
    const auto alfa = [&](long x, long y) { return (static_cast<unsigned long>(px[y * lw + x]) >> 24) & 0xFF; };
    if (lw == lh && alfa(0, 0) == 0 && alfa(lw / 2, lh / 3) == 0xFF) lati.push_back(lw);
    i += 2 + static_cast<unsigned long>(lw * lh);
  }
  XFree(dati);
  return lati;
}

}  // namespace

TEST(AvvioReale, ApreLaFinestraESalvaLaVistaAllaChiusura) {
  const prova_app::ProvaReale reale;
  ASSERT_TRUE(reale.x.pronto()) << "Xvfb did not start";
  const pid_t pid = reale.avvia({ML_PROGRAMMA});
  ASSERT_GT(pid, 0);

  // The first frame sets the title: the window is there and frames are running. Then the
  // window's size, its least size, and the close request.
  const int esito = reale.con_finestra([](Display* d, Window w) {
    int e = 0;
    XWindowAttributes attr;
    if (!XGetWindowAttributes(d, w, &attr) || attr.width != 1280 || attr.height != 820) e |= 4;
    XSizeHints s;
    long forniti = 0;
    if (!XGetWMNormalHints(d, w, &s, &forniti) || !(s.flags & PMinSize) || s.min_width != 800 || s.min_height != 500)
      e |= 8;
    XClassHint classe;
    if (XGetClassHint(d, w, &classe)) {
      if (std::string(classe.res_name) != "vadora-lavori" || std::string(classe.res_class) != "vadora-lavori")
        e |= 16;
      XFree(classe.res_name);
      XFree(classe.res_class);
    } else {
      e |= 16;
    }
    if (lati_icona(d, w) != std::vector<long>{16, 24, 32, 48, 64, 128, 256}) e |= 32;
    prova_xvfb::chiedi_chiusura(d, w);
    return e;
  });
  EXPECT_NE(esito & 1, 1) << "no connection to the X server";
  ASSERT_NE(esito & 2, 2) << "no window titled " << prova_app::TITOLO_FINESTRA << "\n" << reale.uscita_errori();
  EXPECT_EQ(esito & 4, 0) << "inner size is not 1280 x 820";
  EXPECT_EQ(esito & 8, 0) << "least size is not 800 x 500";
  EXPECT_EQ(esito & 16, 0) << "the window's class is not the desktop entry's StartupWMClass";
  EXPECT_EQ(esito & 32, 0) << "the window does not carry the icon at every size";

  ASSERT_TRUE(reale.esce_con_zero(pid)) << "after the close request";

  // The exit hook wrote the map view into the settings: a first run shows the whole region.
  const std::string impostazioni = prova::leggi_tutto(reale.u.file_impostazioni());
  EXPECT_NE(impostazioni.find("\"ultima_lat\": 46.3"), std::string::npos) << impostazioni;
  EXPECT_NE(impostazioni.find("\"ultima_lon\": 8.88"), std::string::npos) << impostazioni;
  EXPECT_NE(impostazioni.find("\"ultimo_zoom\": 9"), std::string::npos) << impostazioni;
}

namespace {

bool vista_salvata(const prova_app::UtenteProva& u) {
  const std::string impostazioni = prova::leggi_tutto(u.file_impostazioni());
  return impostazioni.find("\"ultima_lat\": 46.3") != std::string::npos &&
         impostazioni.find("\"ultimo_zoom\": 9") != std::string::npos;
}

}  // namespace

// A logout, `kill` or Ctrl+C in the terminal ends the program as the close button does.
TEST(AvvioReale, UnSegnaleDiFineSalvaLaVistaComeLaChiusura) {
  for (const int segnale : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(segnale == SIGTERM ? "SIGTERM" : "SIGINT");
    const prova_app::ProvaReale reale;
    ASSERT_TRUE(reale.x.pronto()) << "Xvfb did not start";
    const pid_t pid = reale.avvia({ML_PROGRAMMA});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(reale.attendi_finestra()) << reale.uscita_errori();
    kill(pid, segnale);
    ASSERT_TRUE(reale.esce_con_zero(pid)) << "after the signal";
    EXPECT_TRUE(vista_salvata(reale.u)) << prova::leggi_tutto(reale.u.file_impostazioni());
  }
}

// The display goes away: nothing can be drawn any more, but the view is still written.
TEST(AvvioReale, IlDisplayPersoSalvaLaVista) {
  prova_app::ProvaReale reale;
  ASSERT_TRUE(reale.x.pronto()) << "Xvfb did not start";
  const pid_t pid = reale.avvia({ML_PROGRAMMA});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(reale.attendi_finestra()) << reale.uscita_errori();
  reale.x.termina();
  const std::optional<int> stato = prova_xvfb::attendi_fine(pid, 60s);
  ASSERT_TRUE(stato.has_value()) << "did not end by itself\n" << reale.uscita_errori();
  EXPECT_EQ(*stato, 1);
  EXPECT_NE(reale.uscita_errori().find("Connessione al server grafico persa"), std::string::npos) << reale.uscita_errori();
  EXPECT_TRUE(vista_salvata(reale.u)) << prova::leggi_tutto(reale.u.file_impostazioni());
}

// Another client destroys the window: the program cannot draw any more, and ends by itself
// with the view written, not killed by the X library's own handling of the error.
TEST(AvvioReale, LaFinestraDistruttaDaFuoriSalvaLaVista) {
  const prova_app::ProvaReale reale;
  ASSERT_TRUE(reale.x.pronto()) << "Xvfb did not start";
  prova_xvfb::Programma programma(reale.avvia({ML_PROGRAMMA}));
  ASSERT_GT(programma.pid(), 0);
  const int esito = reale.con_finestra(
      [](Display* d, Window w) {
        XDestroyWindow(d, w);
        XSync(d, False);
        return prova_xvfb::ultimo_errore_x() == 0;
      },
      &programma);
  ASSERT_EQ(esito, 0) << "the window was not found and destroyed\n" << reale.uscita_errori();
  const std::optional<int> stato = programma.attendi(60s);
  ASSERT_TRUE(stato.has_value()) << "killed by a signal, or did not end\n" << reale.uscita_errori();
  EXPECT_EQ(*stato, 1) << reale.uscita_errori();
  EXPECT_EQ(reale.uscita_errori().find("terminate"), std::string::npos) << reale.uscita_errori();
  EXPECT_NE(reale.uscita_errori().find("La finestra del programma non esiste pi"), std::string::npos)
      << reale.uscita_errori();
  EXPECT_TRUE(vista_salvata(reale.u)) << prova::leggi_tutto(reale.u.file_impostazioni());
}

TEST(AvvioReale, SenzaServerGraficoEsceConUnoEdErrore) {
  prova_app::UtenteProva u;
  const std::filesystem::path errori = u.radice() / "stderr.txt";
  const pid_t pid = prova_xvfb::avvia({ML_PROGRAMMA}, {"HOME=" + u.radice().string(), "DISPLAY=:7999",
                                                       "XDG_CONFIG_HOME=" + (u.radice() / "config").string(),
                                                       "XDG_CACHE_HOME=" + (u.radice() / "cache").string(),
                                                       "WAYLAND_DISPLAY="},
                                      errori.string());
  ASSERT_GT(pid, 0);
  const std::optional<int> stato = prova_xvfb::attendi_fine(pid, 60s);
  ASSERT_TRUE(stato.has_value());
  EXPECT_EQ(*stato, 1);
  EXPECT_FALSE(prova::leggi_tutto(errori).empty()) << "the reason goes to standard error";
  EXPECT_FALSE(std::filesystem::exists(u.file_impostazioni())) << "no window, no exit hook";
}

#endif  // _WIN32
