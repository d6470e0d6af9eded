/*
 * Runs the application frame by frame under the test driver and checks that previews travel from
 * the cache to textures and into the job form. The cache is swapped for one whose launcher only
 * queues loaders, so a load finishes when the test says so. The order matters: something asks for
 * a preview, carica() runs the queue, and a later frame takes in the results and creates the
 * textures. The temporary folder serves as the archive base, so job folders in the tests are
 * relative to it.
 */
#include <gtest/gtest.h>

#include <deque>

#include "support/immagini_prova.h"
#include "app/ambiente_app.h"
#include "app/applicazione.h"
#include "app/modulo_lavoro.h"
#include "support/cartella_prova.h"
#include "support/ui/driver.h"

using namespace anteprime;

namespace {

// The application with loaders that the test runs when it wants.
class AppAnteprime : public ::testing::Test {
 protected:
  prova_app::UtenteProva utente;
  test_ui::Driver d;
  std::unique_ptr<app::Applicazione> app = d.nuova_app();
  std::deque<std::function<void()>> in_attesa;
  prova::CartellaProva t;

  void SetUp() override {
    EXPECT_EQ(app->cache_anteprime.size(), 0u);
    // Returning true tells the cache that the loader has started, so the entry stays in loading
    // until the queued function is run.
    app->cache_anteprime = CacheAnteprime([this](std::function<void()> f) {
      in_attesa.push_back(std::move(f));
      return true;
    });
    app->impostazioni.archivio_base = t.percorso().string();
  }
  // Each function is moved out and popped before it runs, so one that queued more work would be
  // served by the same loop.
  void carica() {
    while (!in_attesa.empty()) {
      auto f = std::move(in_attesa.front());
      in_attesa.pop_front();
      f();
    }
  }
  // Puts a job straight into the form, with no clicks. The frames that follow draw the form, which
  // is what makes it ask the cache for the preview.
  void apri_modulo(const std::string& cartella, const std::string& immagine = {}) {
    model::Lavoro l;
    l.id = 1;
    l.nome = "Villa";
    l.cartella = cartella;
    l.immagine = immagine;
    app->modulo = app::ModuloLavoro{l, std::nullopt, false};
    d.frames(3);
  }
  // Bounding box of the vertices painted with a texture known to the services; other triangles are
  // skipped. Empty when no such texture was drawn, and one box around them all if there were
  // several.
  std::optional<ImVec2> misura_texture() {
    std::optional<ImVec2> mn, mx;
    for (const auto& tr : d.triangoli()) {
      if (!d.servizi().texture_per_id(tr.texture)) continue;
      for (const auto& v : tr.v) {
        mn = mn ? ImVec2(std::min(mn->x, v.pos.x), std::min(mn->y, v.pos.y)) : v.pos;
        mx = mx ? ImVec2(std::max(mx->x, v.pos.x), std::max(mx->y, v.pos.y)) : v.pos;
      }
    }
    if (!mn) return std::nullopt;
    return ImVec2(mx->x - mn->x, mx->y - mn->y);
  }
};

TEST_F(AppAnteprime, IlFramePrendeIRisultatiComeTexture) {
  const std::string p = t.scrivi("a.png", fissaggi::png(fissaggi::tinta(36, 27, {1, 2, 3, 255})));
  richiedi_anteprima(app->cache_anteprime, p, d.servizi().ridisegno());
  // The loader is still queued, so this frame has nothing to take in and the entry must stay in
  // loading.
  d.frame();
  EXPECT_TRUE(app->cache_anteprime.cerca(p)->e<StatoAnteprima::Caricamento>());
  ASSERT_EQ(in_attesa.size(), 1u);
  carica();
  d.frame();
  ASSERT_TRUE(app->cache_anteprime.cerca(p)->e<StatoAnteprima::Pronta>());
  auto vive = d.servizi().texture_vive();
  ASSERT_EQ(vive.size(), 1u);
  EXPECT_EQ(vive[0], "anteprima:" + p);
  const auto* tex = d.servizi().texture(vive[0]);
  ASSERT_TRUE(tex);
  // The loader enlarges small pictures until the longer side is 360: 36x27 times 10 gives 360x270.
  EXPECT_EQ(tex->larghezza, 360);
  EXPECT_EQ(tex->altezza, 270);
}

TEST_F(AppAnteprime, IlModuloMostraLAnteprimaDellaCartella) {
  t.scrivi("Villa/anteprima.png", fissaggi::png(fissaggi::tinta(720, 360, {1, 2, 3, 255})));
  apri_modulo("Villa");
  ASSERT_EQ(in_attesa.size(), 1u);
  EXPECT_FALSE(d.trova_testo("Nessuna immagine"));
  carica();
  d.frames(3);
  auto m = misura_texture();
  ASSERT_TRUE(m) << d.descrivi();
  // Two scalings in a row: 720x360 is loaded as 360x180, then the form shrinks it by 200/360 to
  // 200x100.
  EXPECT_FLOAT_EQ(m->x, 200);
  EXPECT_FLOAT_EQ(m->y, 100);

  // A job without folder and picture has no preview cell content at all.
  apri_modulo("");
  EXPECT_FALSE(misura_texture());
  EXPECT_FALSE(d.trova_testo("Nessuna immagine"));
  // The one entry is Villa's: the blank job added none.
  EXPECT_EQ(app->cache_anteprime.size(), 1u);
}

TEST_F(AppAnteprime, SceltaDellImmagineESalvataggioDimenticano) {
  // The file does not exist yet, so this first load fails and the form shows its text for a
  // missing picture.
  apri_modulo("Villa", "foto.png");
  carica();
  d.frames(2);
  ASSERT_TRUE(d.trova_testo("Nessuna immagine")) << d.descrivi();
  // Worked out now because saving closes the form, and the job in it can no longer be read then.
  const std::string sorgente = *sorgente_anteprima(app->impostazioni.archivio_base, app->modulo->lavoro);

  // The picture appears and is chosen again: its failed entry is forgotten and retried.
  t.scrivi("Villa/foto.png", fissaggi::png(fissaggi::tinta(36, 27, {1, 2, 3, 255})));
  // The dialog's answer has to be queued before the click that opens the dialog.
  d.servizi().risposte_dialoghi.push_back((t / "Villa/foto.png").string());
  ASSERT_TRUE(d.clicca("Scegli\u2026"));
  // The dialog gave a full path, but a file inside the job's folder is stored relative to that
  // folder.
  EXPECT_EQ(app->modulo->lavoro.immagine, "foto.png");
  d.frame();
  ASSERT_EQ(in_attesa.size(), 1u);
  carica();
  d.frames(2);
  ASSERT_TRUE(app->cache_anteprime.cerca(sorgente)->e<StatoAnteprima::Pronta>());

  // Saving forgets the saved job's preview, freeing its texture.
  ASSERT_TRUE(d.clicca("Salva"));
  EXPECT_FALSE(app->modulo);
  EXPECT_EQ(app->cache_anteprime.cerca(sorgente), nullptr);
  EXPECT_TRUE(d.servizi().texture_vive().empty());
}

}  // namespace
