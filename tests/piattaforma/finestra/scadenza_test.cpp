// The real window's pieces that run without a display: the main loop's repaint deadline,
// asked for from the UI thread and from workers, and which addresses go to the browser.
#include "piattaforma/finestra/scadenza.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "piattaforma/finestra/finestra.h"

using namespace std::chrono_literals;
using piattaforma::finestra::Scadenza;

namespace {
struct Prova {
  std::atomic<int> sveglie{0};
  Scadenza::Orologio::time_point t0 = Scadenza::Orologio::time_point(std::chrono::hours(5));
  Scadenza s{std::this_thread::get_id(), [this] { ++sveglie; }, [this] { return t0; }};
};
}  // namespace

TEST(Scadenza, LaPiuVicinaVinceESoloIWorkerSveglianoIlCiclo) {
  Prova p;
  EXPECT_FALSE(p.s.prossima());
  p.s.richiedi(5000ms);  // the frame's own request
  EXPECT_EQ(p.s.prossima(), p.t0 + 5000ms);
  EXPECT_EQ(p.sveglie, 0) << "the UI thread is not asleep while it asks";
  std::thread([&] { p.s.richiedi(100ms); }).join();
  EXPECT_EQ(p.s.prossima(), p.t0 + 100ms);
  EXPECT_EQ(p.sveglie, 1);
  // A later wish changes nothing and wakes nobody.
  std::thread([&] { p.s.richiedi(3000ms); }).join();
  EXPECT_EQ(p.s.prossima(), p.t0 + 100ms);
  EXPECT_EQ(p.sveglie, 1);
  // "Now" from a worker.
  piattaforma::Ridisegno r(std::shared_ptr<Scadenza>(&p.s, [](Scadenza*) {}));
  std::thread([&] { r.ora(); }).join();
  EXPECT_EQ(p.s.prossima(), p.t0);
  EXPECT_EQ(p.sveglie, 2);
  p.s.azzera();
  EXPECT_FALSE(p.s.prossima());
}

TEST(Scadenza, RichiesteDaMoltiThreadInsieme) {
  std::atomic<int> sveglie{0};
  Scadenza s(std::this_thread::get_id(), [&] { ++sveglie; });
  std::vector<std::thread> t;
  for (int i = 0; i < 8; ++i)
    t.emplace_back([&s, i] {
      for (int k = 0; k < 200; ++k) s.richiedi(std::chrono::milliseconds(1000 - i * 10 - k));
    });
  for (auto& x : t) x.join();
  ASSERT_TRUE(s.prossima());
  EXPECT_GE(sveglie.load(), 1);
  EXPECT_LE(*s.prossima(), Scadenza::Orologio::now() + 1000ms);
}

TEST(IndirizziWeb, SoloHttpEHttpsVannoAlBrowser) {
  using piattaforma::finestra::indirizzo_web;
  EXPECT_TRUE(indirizzo_web("https://git.vadora.example/vadora/vadora-lavori/releases/tag/v1.4.0"));
  EXPECT_TRUE(indirizzo_web("HTTP://example.org/"));
  for (const char* no : {"file:///etc/passwd", "/usr/bin/xterm", "-e xterm", "javascript:alert(1)", "",
                         "https://a.example/\nb", "smb://server/share", "httpsx://a"})
    EXPECT_FALSE(indirizzo_web(no)) << no;
}
