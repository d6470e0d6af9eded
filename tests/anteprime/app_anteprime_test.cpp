#include <gtest/gtest.h>

#include <deque>

#include "../immagini/fissaggi.h"
#include "app/ambiente_app.h"
#include "app/applicazione.h"
#include "cartella.h"
#include "support/ui/driver.h"

using namespace anteprime;

namespace {

TEST(AppAnteprime, IlFramePrendeIRisultatiComeTexture) {
  prova_app::UtenteProva utente;
  test_ui::Driver d;
  auto app = d.nuova_app();
  EXPECT_EQ(app->cache_anteprime.size(), 0u);

  std::deque<std::function<void()>> in_attesa;
  app->cache_anteprime = CacheAnteprime([&](std::function<void()> f) {
    in_attesa.push_back(std::move(f));
    return true;
  });
  CartellaTemporanea t;
  const std::string p = t.scrivi("a.png", fissaggi::png(fissaggi::tinta(36, 27, {1, 2, 3, 255})));
  richiedi_anteprima(app->cache_anteprime, p, d.servizi().ridisegno());
  d.frame();
  EXPECT_EQ(app->cache_anteprime.cerca(p)->tipo, TipoAnteprima::Caricamento);
  ASSERT_EQ(in_attesa.size(), 1u);
  in_attesa.front()();
  d.frame();
  ASSERT_EQ(app->cache_anteprime.cerca(p)->tipo, TipoAnteprima::Pronta);
  auto vive = d.servizi().texture_vive();
  ASSERT_EQ(vive.size(), 1u);
  EXPECT_EQ(vive[0], "anteprima:" + p);
  const auto* tex = d.servizi().texture(vive[0]);
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->larghezza, 360);
  EXPECT_EQ(tex->altezza, 270);
}

}  // namespace
