/*
 * Draws the tooltip and form previews in a small test window and checks what reaches the screen
 * while loading, when ready and after a failure. At each frame the scene first receives finished
 * loads and then draws one of the two views, which asks the cache for the source. The tests steer
 * it by changing sorgente and nel_modulo between frames and by running the queued loaders with
 * carica(). What was drawn is read back from the driver as texts and triangles.
 */
#include <gtest/gtest.h>

#include <deque>

#include "support/immagini_prova.h"
#include "anteprime/vista.h"
#include "interfaccia/stile.h"
#include "support/cartella_prova.h"
#include "support/ui/driver.h"

using namespace anteprime;
using namespace fissaggi;

namespace {

// The scale is the smaller of the two side ratios and never above 1. For 360x270 in the tooltip
// both 320/360 and 240/270 are 0.889, giving 320x240, while 100x50 stays as it is. Sizes are not
// rounded: 1x360 becomes 0.667 wide.
TEST(MisuraMostrata, RimpicciolitaMaiIngrandita) {
  struct {
    int w, h;
    ImVec2 massimo;
    float ew, eh;
  } casi[] = {
      {360, 270, MASSIMO_TOOLTIP, 320, 240}, {360, 180, MASSIMO_TOOLTIP, 320, 160},
      {360, 270, MASSIMO_MODULO, 200, 150},  {360, 180, MASSIMO_MODULO, 200, 100},
      {1, 360, MASSIMO_TOOLTIP, 240.f / 360.f, 240}, {100, 50, MASSIMO_TOOLTIP, 100, 50},
      {100, 50, MASSIMO_MODULO, 100, 50},    {320, 240, MASSIMO_TOOLTIP, 320, 240},
  };
  for (auto c : casi) {
    ImVec2 m = misura_mostrata(c.w, c.h, c.massimo);
    EXPECT_FLOAT_EQ(m.x, c.ew) << c.w << "x" << c.h << " in " << c.massimo.x;
    EXPECT_FLOAT_EQ(m.y, c.eh) << c.w << "x" << c.h << " in " << c.massimo.x;
  }
}

// The two places on screen, with loaders that the test runs when it wants.
class Vista : public ::testing::Test {
 protected:
  test_ui::Driver d;
  std::deque<std::function<void()>> in_attesa;
  CacheAnteprime cache{[this](std::function<void()> f) {
    in_attesa.push_back(std::move(f));
    return true;
  }};
  prova::CartellaProva t;
  std::optional<std::string> sorgente;
  bool nel_modulo = false;

  void SetUp() override {
    d.scena([this] {
      // Received before drawing, so a load that finished since the last frame is shown in this
      // one.
      ricevi_anteprime(cache, d.servizi());
      // A fixed place and size keep the window's own triangles the same from frame to frame, which
      // the count against the empty window relies on.
      ImGui::SetNextWindowPos(ImVec2(10, 10));
      ImGui::SetNextWindowSize(ImVec2(500, 400));
      ImGui::Begin("prova");
      if (nel_modulo) anteprima_modulo(cache, sorgente, d.servizi().ridisegno());
      else anteprima_tooltip(cache, sorgente, d.servizi().ridisegno());
      ImGui::End();
    });
  }
  void carica() {
    while (!in_attesa.empty()) {
      auto f = std::move(in_attesa.front());
      in_attesa.pop_front();
      f();
    }
  }
  // The rectangle of the triangles painted with a texture, if any.
  std::optional<ImVec2> misura_texture() {
    std::optional<ImVec2> mn, mx;
    for (const auto& tr : d.triangoli()) {
      // Skips triangles whose texture the services did not create, so text and window parts do not
      // widen the box.
      if (!d.servizi().texture_per_id(tr.texture)) continue;
      for (const auto& v : tr.v) {
        mn = mn ? ImVec2(std::min(mn->x, v.pos.x), std::min(mn->y, v.pos.y)) : v.pos;
        mx = mx ? ImVec2(std::max(mx->x, v.pos.x), std::max(mx->y, v.pos.y)) : v.pos;
      }
    }
    if (!mn) return std::nullopt;
    return ImVec2(mx->x - mn->x, mx->y - mn->y);
  }
  // Triangles of the window beyond its own frame (taken once with nothing in it).
  std::size_t vuota = 0;
  // Draws one frame without a source, which asks the cache for nothing, and then puts the source
  // back. Call it before the frames whose content is counted, with nel_modulo already set.
  void misura_vuota() {
    auto salva = sorgente;
    sorgente.reset();
    d.frame();
    vuota = triangoli_in_finestra();
    sorgente = salva;
  }
  // The counts are unsigned, so the baseline must come from this same window, or the difference
  // could wrap around.
  std::size_t contenuto() const { return triangoli_in_finestra() - vuota; }
  std::size_t triangoli_in_finestra() const {
    std::size_t n = 0;
    for (const auto& tr : d.triangoli())
      if (tr.lista == "prova") ++n;
    return n;
  }
};

// Without a source both views leave the window blank, and the cache gets neither an entry nor a
// loader.
TEST_F(Vista, SenzaSorgenteNullaERichiestaNessuna) {
  for (bool modulo : {false, true}) {
    nel_modulo = modulo;
    d.frame();
    EXPECT_TRUE(d.testi().empty()) << d.descrivi();
    EXPECT_FALSE(misura_texture());
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_TRUE(in_attesa.empty());
  }
}

TEST_F(Vista, TooltipCaricaPoiMostraRimpicciolita) {
  sorgente = t.scrivi("a.png", png(tinta(720, 540, {200, 10, 10, 255})));
  misura_vuota();
  d.frame();
  auto riga = d.trova_testo("Carico anteprima…");
  ASSERT_TRUE(riga) << d.descrivi();
  EXPECT_EQ(riga->colore, interfaccia::GRIGIO);
  EXPECT_GT(contenuto(), 0u);  // the spinner and the text
  // The loader has not run yet, so this request comes from the view, which needs more frames to
  // keep the spinner turning.
  EXPECT_FALSE(d.servizi().richieste_ridisegno().empty());
  d.frame();
  EXPECT_EQ(in_attesa.size(), 1u);  // one loader, however many frames ask

  carica();
  d.frame();
  EXPECT_FALSE(d.trova_testo("Carico anteprima…"));
  auto m = misura_texture();
  ASSERT_TRUE(m) << d.descrivi();
  // 720x540 is loaded as 360x270, then shrunk by 320/360 to fit the tooltip.
  EXPECT_FLOAT_EQ(m->x, 320);
  EXPECT_FLOAT_EQ(m->y, 240);
  ASSERT_EQ(d.servizi().texture_vive().size(), 1u);
  EXPECT_EQ(d.servizi().texture_vive()[0], "anteprima:" + *sorgente);
}

// Unlike the tooltip, the form shows no text while loading, so the spinner can only be seen as
// extra triangles.
TEST_F(Vista, ModuloSpinnerSoloPoiImmagine) {
  nel_modulo = true;
  sorgente = t.scrivi("a.png", png(tinta(720, 360, {10, 10, 200, 255})));
  misura_vuota();
  d.frame();
  EXPECT_TRUE(d.testi().empty()) << d.descrivi();
  EXPECT_GT(contenuto(), 0u);  // the spinner
  carica();
  d.frame();
  auto m = misura_texture();
  ASSERT_TRUE(m) << d.descrivi();
  // 720x360 is loaded as 360x180, and the form's width limit of 200 brings that to 200x100.
  EXPECT_FLOAT_EQ(m->x, 200);
  EXPECT_FLOAT_EQ(m->y, 100);
}

TEST_F(Vista, FallitaNienteNelTooltipNessunaImmagineNelModulo) {
  sorgente = (t / "manca.jpg").string();
  misura_vuota();
  d.frame();
  carica();
  d.frame();
  EXPECT_TRUE(d.testi().empty()) << d.descrivi();
  // Exactly the empty window: after a failure the tooltip leaves no spinner, text or picture
  // behind.
  EXPECT_EQ(contenuto(), 0u);

  // The same failed entry seen from the other view, which explains it with a text where the
  // tooltip stays silent.
  nel_modulo = true;
  d.frame();
  auto h = d.trova_testo("Nessuna immagine");
  ASSERT_TRUE(h) << d.descrivi();
  EXPECT_EQ(h->colore, interfaccia::GRIGIO);
  EXPECT_EQ(d.testi().size(), 1u);
  EXPECT_TRUE(in_attesa.empty());  // not retried
}

TEST_F(Vista, TooltipEModuloCondividonoUnLoader) {
  t.scrivi("lavoro/anteprima.jpg", jpeg(tinta(40, 30, {10, 200, 10, 255})));
  // The tooltip asks for the job's folder, the form for the same folder as the job's
  // stored Windows text: one entry.
  model::Lavoro l;
  l.cartella = (t / "lavoro").string();
  // Replaces the scene from SetUp with one that draws both views in the same frame.
  d.scena([this, l] {
    ricevi_anteprime(cache, d.servizi());
    ImGui::Begin("prova");
    // This form takes the job and works out the source by itself, while the call below gets the
    // folder's path directly. Both spellings must lead to one key.
    anteprima_tooltip(cache, "", l, d.servizi().ridisegno());
    anteprima_modulo(cache, (t / "lavoro").string(), d.servizi().ridisegno());
    ImGui::End();
  });
  d.frames(3);
  EXPECT_EQ(in_attesa.size(), 1u);
  EXPECT_EQ(cache.size(), 1u);
  carica();
  d.frame();
  // One load gave one texture, which both views draw.
  EXPECT_EQ(d.servizi().texture_create, 1);
  EXPECT_TRUE(misura_texture());
}

}  // namespace
