/*
 * Checks how a job's folder and picture, together with the archive base, become the one path its
 * preview is loaded from. The first test is a table of joining rules for Windows paths, applied as
 * text whatever the system. The others follow that path onward: into the cache, where forgetting a
 * job must hit the entry the form asked for, and onto the disk, where the loader must find the
 * folder.
 */
#include <gtest/gtest.h>

#include <deque>

#include "../immagini/fissaggi.h"
#include "anteprime/anteprime.h"
#include "support/cartella_prova.h"

using namespace anteprime;

namespace {

model::Lavoro lavoro(std::string cartella, std::string immagine) {
  model::Lavoro l;
  l.cartella = std::move(cartella);
  l.immagine = std::move(immagine);
  return l;
}

// A relative picture is joined to the folder, and the folder to the base, with slashes turned into
// backslashes: "Rossi" and "sub/foto.jpg" give C:\Archivio\Rossi\sub\foto.jpg. A full picture path
// wins over both and keeps its own slashes. Without a folder the base is not used, so "foto.jpg"
// stays alone.
TEST(SorgenteAnteprima, RegoleDeiPercorsiWindows) {
  const std::string base = "C:\\Archivio";
  struct {
    const char* base;
    const char* cartella;
    const char* immagine;
    // Empty when folder and picture are both blank, counting spaces and tabs as blank.
    std::optional<std::string> attesa;
  } casi[] = {
      {"C:\\Archivio", "", "", std::nullopt},
      {"C:\\Archivio", " \t ", "  ", std::nullopt},
      {"C:\\Archivio", "Rossi", "", "C:\\Archivio\\Rossi"},
      {"C:\\Archivio", "Rossi", "foto.jpg", "C:\\Archivio\\Rossi\\foto.jpg"},
      {"C:\\Archivio", "Rossi", "  foto.jpg ", "C:\\Archivio\\Rossi\\foto.jpg"},
      {"C:\\Archivio", "Rossi", "sub/foto.jpg", "C:\\Archivio\\Rossi\\sub\\foto.jpg"},
      {"C:\\Archivio", "Rossi", "C:\\foto\\a.png", "C:\\foto\\a.png"},
      {"C:\\Archivio", "Rossi", "c:/foto/a.png", "c:/foto/a.png"},
      {"C:\\Archivio", "Rossi", "\\\\srv\\foto\\a.png", "\\\\srv\\foto\\a.png"},
      {"C:\\Archivio", "Rossi", "\\\\solo", "\\\\solo"},
      {"C:\\Archivio", "Rossi", "\\\\?\\C:\\a.png", "\\\\?\\C:\\a.png"},
      // A root without a drive keeps the folder's drive; a drive without a root replaces it.
      {"C:\\Archivio", "Rossi", "\\foto\\a.png", "C:\\foto\\a.png"},
      {"C:\\Archivio", "Rossi", "D:a.png", "D:a.png"},
      {"C:\\Archivio", "D:\\Altro", "a.jpg", "D:\\Altro\\a.jpg"},
      {"C:\\Archivio", "", "foto.jpg", "foto.jpg"},
      {"C:\\Archivio", "", "C:\\foto\\a.png", "C:\\foto\\a.png"},
      {"", "Rossi", "a.jpg", "Rossi\\a.jpg"},
      {"\\\\srv\\archivio", "Rossi/Casa", "", "\\\\srv\\archivio\\Rossi\\Casa"},
      {"C:\\", "Rossi", "a.jpg", "C:\\Rossi\\a.jpg"},
  };
  for (const auto& c : casi) {
    EXPECT_EQ(sorgente_anteprima(c.base, lavoro(c.cartella, c.immagine)), c.attesa)
        << "base " << c.base << " cartella " << c.cartella << " immagine " << c.immagine;
  }
}

TEST(SorgenteAnteprima, DimenticaLaSorgenteDelLavoro) {
  std::deque<std::function<void()>> in_attesa;
  // The queued loaders are never run here: an entry can be forgotten while it is still loading.
  CacheAnteprime cache([&](std::function<void()> f) {
    in_attesa.push_back(std::move(f));
    return true;
  });
  const auto l = lavoro("Rossi", "foto.jpg");
  // Asked as the form would, forgotten through the job: the same entry.
  richiedi_anteprima(cache, "C:/Archivio/Rossi/foto.jpg", {});
  // Another job's source is a different key, so the entry must survive this call.
  dimentica_anteprima_di(cache, "C:\\Archivio", lavoro("Altro", ""));
  EXPECT_EQ(cache.size(), 1u);
  dimentica_anteprima_di(cache, "C:\\Archivio", l);
  EXPECT_EQ(cache.size(), 0u);
  dimentica_anteprima_di(cache, "C:\\Archivio", lavoro("", ""));  // no source: nothing to do
}

#ifndef _WIN32
// On this system the Windows text of a job folder still finds the folder.
TEST(SorgenteAnteprima, CartellaDelLavoroTrovataSulDisco) {
  prova::CartellaProva t;
  t.scrivi("archivio/Rossi/Anteprima.JPG", fissaggi::jpeg(fissaggi::tinta(40, 20, {9, 9, 9, 255})));
  const auto s = sorgente_anteprima((t / "archivio").string(), lavoro("Rossi", ""));
  ASSERT_TRUE(s);
  // The join puts in a backslash even here, so the load below works only because the loader
  // accepts it as a separator.
  EXPECT_NE(s->find('\\'), std::string::npos);
  auto a = carica_anteprima(*s);
  ASSERT_TRUE(a);
  // 40x20 grows by 9 to reach 360 on its longer side.
  EXPECT_EQ(a->larghezza, 360);
  EXPECT_EQ(a->altezza, 180);
}
#endif

}  // namespace
