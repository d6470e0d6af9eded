#include "mappa/widget/mappa.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <set>

#include "supporto.h"

using namespace mappa_widget;
using namespace test_widget;

namespace {

const Posizione REGIONE{46.3, 8.88};

// An ImGui context of its own with the built-in font, and one full-window map per frame.
class Schermo {
 public:
  Schermo() {
    ctx_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280, 820);
    io.Fonts->AddFontDefault();
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsAlpha8(&px, &w, &h);
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
  }
  ~Schermo() { ImGui::DestroyContext(ctx_); }

  // `dentro` runs inside the frame, right after the map, as the caller's overlay would.
  Mappa frame(StratoTile& strato, MemoriaMappa& memoria, ServiziFinti& ui,
              const std::function<void(const Mappa&)>& dentro = {}) {
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::Begin("centro", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollWithMouse |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    Mappa m = mostra_mappa("mappa", ui, strato, memoria, REGIONE);
    if (dentro) dentro(m);
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::Render();
    io.MouseWheel = 0;
    return m;
  }
  // Texture ids drawn in the last frame.
  std::set<ImTextureID> texture_disegnate() const {
    std::set<ImTextureID> s;
    ImDrawData* d = ImGui::GetDrawData();
    for (int i = 0; i < d->CmdListsCount; ++i)
      for (const ImDrawCmd& c : d->CmdLists[i]->CmdBuffer)
        if (c.ElemCount > 0) s.insert(c.TextureId);
    return s;
  }
  void mouse(ImVec2 p, bool sinistro = false, bool destro = false) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = p;
    io.MouseDown[0] = sinistro;
    io.MouseDown[1] = destro;
  }

 private:
  ImGuiContext* ctx_ = nullptr;
};

struct Banco {
  ServerTile server;
  std::shared_ptr<prova::RidisegnoProva> sveglia = std::make_shared<prova::RidisegnoProva>();
  ServiziFinti ui;
  Schermo schermo;
  std::unique_ptr<StratoTile> strato(const std::string& nome = "a", int zmax = 19) {
    OpzioniFetch o;
    o.agente_utente = "VadoraLavori/1.3.2";
    return std::make_unique<StratoTile>(std::make_shared<SorgenteProva>(server.base(nome), zmax), o,
                                        piattaforma::Ridisegno(sveglia));
  }
  // Frames until every tile of the view is in memory (or failed).
  bool carica_vista(StratoTile& s, MemoriaMappa& m) {
    return finche(*sveglia, [&] { return s.richieste_pendenti() == 0; }, [&] { schermo.frame(s, m, ui); });
  }
};

void vicino(Posizione a, Posizione b, double tolleranza = 1e-7) {
  EXPECT_NEAR(a.lat, b.lat, tolleranza);
  EXPECT_NEAR(a.lon, b.lon, tolleranza);
}

}  // namespace

TEST(MappaWidget, TrascinarePortaIlLuogoConIlPuntatore) {
  Banco b;
  auto s = b.strato();
  MemoriaMappa m;
  m.imposta_zoom(12.0);
  const ImVec2 da(640, 410), a(760, 470);
  b.schermo.mouse(da);
  b.schermo.frame(*s, m, b.ui);  // hovering starts from the second frame
  Mappa f = b.schermo.frame(*s, m, b.ui);
  EXPECT_TRUE(f.risposta.hovered);
  const Posizione sotto = f.proiettore.inverti(da);
  vicino(sotto, REGIONE, 1e-9);  // the memory follows the reference: it is in the middle
  b.schermo.mouse(da, true);
  b.schermo.frame(*s, m, b.ui);
  for (int k = 1; k <= 6; ++k) {
    b.schermo.mouse(ImVec2(da.x + (a.x - da.x) * k / 6, da.y + (a.y - da.y) * k / 6), true);
    f = b.schermo.frame(*s, m, b.ui);
    EXPECT_TRUE(f.risposta.trascinata);
  }
  b.schermo.mouse(a);
  f = b.schermo.frame(*s, m, b.ui);
  EXPECT_FALSE(f.risposta.cliccata);  // a drag is not a click
  ASSERT_FALSE(m.segue_riferimento());
  vicino(f.proiettore.inverti(a), sotto);
  const ImVec2 p = f.proiettore.proietta(REGIONE);
  EXPECT_NEAR(p.x, a.x, 0.01);
  EXPECT_NEAR(p.y, a.y, 0.01);
  EXPECT_DOUBLE_EQ(m.zoom(), 12.0);
}

TEST(MappaWidget, ClicPrimarioESecondarioConLaPosizione) {
  Banco b;
  auto s = b.strato();
  MemoriaMappa m;
  m.imposta_zoom(9.0);
  const ImVec2 p(300, 200);
  for (bool sinistro : {true, false}) {
    b.schermo.mouse(p);
    b.schermo.frame(*s, m, b.ui);
    b.schermo.mouse(p, sinistro, !sinistro);
    Mappa f = b.schermo.frame(*s, m, b.ui);
    EXPECT_FALSE(f.risposta.cliccata || f.risposta.cliccata_secondario);
    b.schermo.mouse(p);
    bool menu = false;
    f = b.schermo.frame(*s, m, b.ui, [&](const Mappa& x) {
      // The map's context menu opens on the secondary click.
      menu = x.risposta.inizia_menu_contestuale();
      if (menu) ImGui::EndPopup();
    });
    EXPECT_EQ(menu, !sinistro);
    EXPECT_EQ(f.risposta.cliccata, sinistro);
    EXPECT_EQ(f.risposta.cliccata_secondario, !sinistro);
    ASSERT_TRUE(f.risposta.puntatore.has_value());
    EXPECT_EQ(f.risposta.puntatore->x, p.x);
    EXPECT_EQ(f.risposta.puntatore->y, p.y);
  }
  EXPECT_TRUE(m.segue_riferimento());
}

TEST(MappaWidget, RotellaZoomaAttornoAlPuntatoreEntroZeroVentisei) {
  Banco b;
  auto s = b.strato();
  MemoriaMappa m;
  m.imposta_zoom(12.0);
  const ImVec2 p(200, 150);
  b.schermo.mouse(p);
  Mappa f = b.schermo.frame(*s, m, b.ui);
  const Posizione sotto = f.proiettore.inverti(p);
  ImGui::GetIO().MouseWheel = 2.0f;
  f = b.schermo.frame(*s, m, b.ui);
  EXPECT_DOUBLE_EQ(m.zoom(), 12.0 + 2 * ZOOM_PER_SCATTO);
  EXPECT_DOUBLE_EQ(f.proiettore.zoom(), m.zoom());
  vicino(f.proiettore.inverti(p), sotto, 1e-9);
  ImGui::GetIO().MouseWheel = -1.0f;
  f = b.schermo.frame(*s, m, b.ui);
  EXPECT_DOUBLE_EQ(m.zoom(), 12.5);
  vicino(f.proiettore.inverti(p), sotto, 1e-9);

  m.imposta_zoom(25.8);
  ImGui::GetIO().MouseWheel = 10.0f;
  b.schermo.frame(*s, m, b.ui);
  EXPECT_EQ(m.zoom(), 26.0);
  ImGui::GetIO().MouseWheel = -100.0f;
  f = b.schermo.frame(*s, m, b.ui);
  EXPECT_EQ(m.zoom(), 0.0);
  // At zoom 0 the world still projects and unprojects consistently (to the precision of
  // screen points, where a pixel is more than a degree).
  vicino(f.proiettore.inverti(f.proiettore.proietta({10.0, 20.0})), {10.0, 20.0}, 1e-5);
}

TEST(MappaWidget, CentroInvalidoONonFinitoNonBloccaLaMappa) {
  Banco b;
  auto s = b.strato();
  MemoriaMappa m;
  m.stacca({std::numeric_limits<double>::quiet_NaN(), 8.0});
  m.imposta_zoom(std::numeric_limits<double>::infinity());
  b.schermo.mouse(ImVec2(640, 410));
  Mappa f = b.schermo.frame(*s, m, b.ui);
  vicino(f.proiettore.inverti(ImVec2(640, 410)), REGIONE, 1e-9);
  EXPECT_EQ(f.proiettore.zoom(), 16.0);
  // Latitude 90 shows the top of the world, with finite tile numbers.
  m.stacca({90.0, 8.0});
  m.imposta_zoom(5.0);
  f = b.schermo.frame(*s, m, b.ui);
  EXPECT_NEAR(f.proiettore.inverti(ImVec2(640, 410)).lat, LAT_MASSIMA, 1e-6);
  // A job at an impossible position is simply not a point.
  const ImVec2 q = f.proiettore.proietta({std::numeric_limits<double>::quiet_NaN(), 8.0});
  EXPECT_TRUE(std::isnan(q.x) || std::isnan(q.y));
}

TEST(MappaWidget, SopraLoZoomMassimoChiedeSoloTileDelMassimo) {
  Banco b;
  auto s = b.strato("a", 18);
  MemoriaMappa m;
  // Column 8598, row 5810 of zoom 20 lies in the middle of the view.
  m.stacca(da_mondo({8598.5, 5810.5}, 20.0, 1.0));
  m.imposta_zoom(20.0);
  ASSERT_TRUE(b.carica_vista(*s, m));
  auto r = b.server.richieste();
  ASSERT_FALSE(r.empty());
  std::set<std::string> percorsi;
  for (auto& q : r) {
    EXPECT_TRUE(q.percorso.starts_with("/a/18/")) << q.percorso;
    percorsi.insert(q.percorso);
  }
  EXPECT_TRUE(percorsi.contains("/a/18/2149/1452.png"));
  // Enlarged four times, few tiles cover the view.
  EXPECT_LE(r.size(), 4u);
}

TEST(MappaWidget, MentreCaricaMostraLaTileDiZoomInferiore) {
  Banco b;
  auto s = b.strato();
  MemoriaMappa m;
  m.imposta_zoom(11.0);
  ASSERT_TRUE(b.carica_vista(*s, m));
  std::set<ImTextureID> z11 = b.schermo.texture_disegnate();
  const std::size_t in_memoria = s->tile_in_memoria();
  ASSERT_GT(in_memoria, 0u);
  b.server.chiudi_cancello();
  m.imposta_zoom(12.0);
  b.schermo.frame(*s, m, b.ui);
  EXPECT_GT(s->richieste_pendenti(), 0u);
  const std::set<ImTextureID> ora = b.schermo.texture_disegnate();
  // Nothing of zoom 12 is there yet, yet the view is covered by zoom-11 tiles.
  const IdTile centro = tile_di(REGIONE, 12);
  EXPECT_FALSE(s->in_memoria(centro));
  ASSERT_TRUE(s->in_memoria({11, centro.x / 2, centro.y / 2}));
  EXPECT_TRUE(ora.contains(s->tile({11, centro.x / 2, centro.y / 2})->id()));
  b.server.apri_cancello();
  // Zooming back out, zoom 12 tiles fill in while zoom 11 tiles are gone... here they are
  // all still in memory, so the first frame draws them with no request at all.
  ASSERT_TRUE(b.carica_vista(*s, m));
  const auto richieste = b.server.richieste().size();
  m.imposta_zoom(11.0);
  b.schermo.frame(*s, m, b.ui);
  EXPECT_EQ(s->richieste_pendenti(), 0u);
  EXPECT_EQ(b.server.richieste().size(), richieste);
}

TEST(MappaWidget, CambioDiSfondoERitornoSenzaNuoviDownload) {
  Banco b;
  auto foto = b.strato("foto");
  auto carta = b.strato("carta");
  MemoriaMappa m;
  m.imposta_zoom(13.0);
  ASSERT_TRUE(b.carica_vista(*foto, m));
  const int foto_prima = b.server.conta("/foto/");
  ASSERT_GT(foto_prima, 0);
  const std::set<ImTextureID> viste = b.schermo.texture_disegnate();
  ASSERT_TRUE(b.carica_vista(*carta, m));
  // The layer not on screen got no requests meanwhile.
  EXPECT_EQ(b.server.conta("/foto/"), foto_prima);
  EXPECT_GT(b.server.conta("/carta/"), 0);
  b.schermo.frame(*foto, m, b.ui);
  EXPECT_EQ(foto->richieste_pendenti(), 0u);
  EXPECT_EQ(b.server.conta("/foto/"), foto_prima);
  EXPECT_EQ(b.schermo.texture_disegnate(), viste);
}
