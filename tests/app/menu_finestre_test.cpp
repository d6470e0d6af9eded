// Menus and small windows of the whole program: how they open, close and keep their margins.
#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/ambiente_app.h"
#include "app/applicazione.h"
#include "interfaccia/ombra.h"
#include "ricerca/ricerca.h"
#include "interfaccia/stile.h"
#include "support/ui/driver.h"

using namespace app;
using namespace interfaccia;
using prova_app::UtenteProva;

namespace {

model::Lavoro lavoro(std::uint64_t id, std::string nome) {
  model::Lavoro l;
  l.id = id;
  l.numero = std::to_string(100 + id);
  l.nome = std::move(nome);
  l.categoria = 1;
  l.lat = 46.0 + static_cast<double>(id) / 100.0;
  l.lon = 8.9;
  return l;
}

class MenuFinestre : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = d_.nuova_app();
    app_->impostazioni_aperte = false;
    model::Categoria c;
    c.id = 1;
    c.nome = "Preventivo";
    app_->archivio.categorie = {c};
    app_->archivio.lavori = {lavoro(1, "Casa Rossi"), lavoro(2, "Scuola"), lavoro(3, "Ponte")};
    d_.frames(2);
  }
  ImVec2 riga(const char* titolo) {
    auto p = d_.posizione_di(titolo);
    EXPECT_TRUE(p) << titolo;
    return p ? *p : ImVec2(0, 0);
  }
  // The front-most popup window shown, if any.
  std::optional<test_ui::FinestraVista> popup() const {
    std::optional<test_ui::FinestraVista> f;
    for (const auto& w : d_.finestre())
      if (w.nome.rfind("##Popup_", 0) == 0 || w.nome.rfind("##Menu_", 0) == 0 || w.nome.rfind("##Combo_", 0) == 0)
        f = w;
    return f;
  }
  UtenteProva utente_;
  test_ui::Driver d_;
  std::unique_ptr<Applicazione> app_;
};

}  // namespace

TEST_F(MenuFinestre, EscChiudeIlMenuDellaRiga) {
  d_.clic_destro(riga("102 – Scuola"));
  d_.frames(2);
  ASSERT_TRUE(d_.trova_testo("Apri cartella")) << d_.descrivi();
  d_.tasto(ImGuiKey_Escape);
  d_.frames(2);
  EXPECT_FALSE(d_.trova_testo("Apri cartella"));
}

TEST_F(MenuFinestre, EscChiudeIlMenuDellaMappa) {
  d_.clic_destro(ImVec2(300, 500));
  d_.frames(2);
  ASSERT_TRUE(d_.trova_testo("Aggiungi lavoro qui")) << d_.descrivi();
  d_.tasto(ImGuiKey_Escape);
  d_.frames(2);
  EXPECT_FALSE(d_.trova_testo("Aggiungi lavoro qui"));
}

// Escape closes the top bar's combo and a colour picker as it closes the menus. The picker
// speaks Italian: the colour at the opening as "Originale" (a click brings it back) beside
// the "Attuale" one, and the button's hover text in rgb().
TEST_F(MenuFinestre, EscChiudeTendinaESceltaColore) {
  // The combo of the top bar: its one widget without a label.
  std::optional<test_ui::ElementoVisto> tendina;
  for (const auto& e : d_.elementi())
    if (e.finestra == "##pannello_superiore" && e.etichetta.empty()) tendina = e;
  ASSERT_TRUE(tendina) << d_.descrivi();
  d_.clic(tendina->centro());
  d_.frames(2);
  ASSERT_TRUE(popup()) << d_.descrivi();
  d_.tasto(ImGuiKey_Escape);
  d_.frames(2);
  EXPECT_FALSE(popup());

  app_->archivio.categorie[0].colore = {40, 140, 70};
  app_->impostazioni_aperte = true;
  d_.frames(3);
  std::optional<test_ui::ElementoVisto> campione;
  for (const auto& e : d_.elementi())
    if (e.etichetta == "##campione" && !campione) campione = e;
  ASSERT_TRUE(campione) << d_.descrivi();
  d_.muovi_mouse(campione->centro());
  d_.frames(3);
  EXPECT_TRUE(d_.trova_testo("rgb(40, 140, 70)")) << d_.descrivi();
  d_.clic(campione->centro());
  d_.frames(2);
  ASSERT_TRUE(popup());
  EXPECT_TRUE(d_.trova_testo("Attuale")) << d_.descrivi();
  EXPECT_TRUE(d_.trova_testo("Originale"));
  // A press in the square changes the copy; "Originale" undoes it.
  const auto scelta = popup();
  d_.clic(ImVec2(scelta->min.x + 20.0f, scelta->min.y + 20.0f));
  d_.frame();
  ASSERT_TRUE(app_->categorie_in_modifica);
  EXPECT_NE((*app_->categorie_in_modifica)[0].colore, (model::Colore{40, 140, 70}));
  std::optional<test_ui::ElementoVisto> originale;
  for (const auto& e : d_.elementi())
    if (e.etichetta == "##originale") originale = e;
  ASSERT_TRUE(originale) << d_.descrivi();
  d_.clic(originale->centro());
  d_.frame();
  EXPECT_EQ((*app_->categorie_in_modifica)[0].colore, (model::Colore{40, 140, 70}));
  d_.tasto(ImGuiKey_Escape);
  d_.frames(2);
  EXPECT_FALSE(popup());
  EXPECT_FALSE(d_.trova_testo("Attuale"));
}

TEST_F(MenuFinestre, UnTastoDestroAltroveApreSubitoIlNuovoMenu) {
  d_.clic_destro(riga("101 – Casa Rossi"));
  d_.frames(2);
  ASSERT_TRUE(d_.trova_testo("Apri cartella"));
  // Another row: its own menu at once, whose entries act on its job.
  d_.clic_destro(riga("103 – Ponte"));
  d_.frame();
  ASSERT_TRUE(d_.trova_testo("Modifica…")) << d_.descrivi();
  ASSERT_TRUE(d_.clicca("Modifica…"));
  d_.frame();
  ASSERT_TRUE(app_->modulo.has_value());
  EXPECT_EQ(app_->modulo->lavoro.id, 3u);
  app_->modulo.reset();
  d_.frames(2);

  // From a row's menu to the map's.
  d_.clic_destro(riga("101 – Casa Rossi"));
  d_.frames(2);
  ASSERT_TRUE(d_.trova_testo("Apri cartella"));
  d_.clic_destro(ImVec2(300, 500));
  d_.frame();
  EXPECT_TRUE(d_.trova_testo("Aggiungi lavoro qui")) << d_.descrivi();
  EXPECT_FALSE(d_.trova_testo("Apri cartella"));
  // And back to a row's.
  d_.clic_destro(riga("102 – Scuola"));
  d_.frame();
  EXPECT_TRUE(d_.trova_testo("Apri cartella"));
  EXPECT_FALSE(d_.trova_testo("Aggiungi lavoro qui"));
}

TEST_F(MenuFinestre, MargineDeiMenuOtto) {
  struct Caso {
    const char* dove;
    ImVec2 punto;
    const char* prima_voce;
  };
  const Caso casi[] = {
      {"list row", riga("102 – Scuola"), "Apri cartella"},
      {"map", ImVec2(300, 500), nullptr},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.dove);
    d_.clic_destro(c.punto);
    d_.frames(2);
    auto p = popup();
    ASSERT_TRUE(p) << d_.descrivi();
    // Its content starts 8 from its left and top edges.
    ImGui::SetCurrentContext(d_.contesto());
    ImGuiWindow* w = ImGui::FindWindowByName(p->nome.c_str());
    ASSERT_TRUE(w);
    EXPECT_FLOAT_EQ(w->WindowPadding.x, 8.0f);
    EXPECT_FLOAT_EQ(w->WindowPadding.y, 8.0f);
    EXPECT_FLOAT_EQ(w->DC.CursorStartPos.x - w->Pos.x, 8.0f);
    EXPECT_FLOAT_EQ(w->DC.CursorStartPos.y - w->Pos.y, 8.0f);
    d_.tasto(ImGuiKey_Escape);
    d_.frames(2);
  }
}

TEST_F(MenuFinestre, SuggerimentoDellaRigaConMargine) {
  // The margin of a tooltip shown by a list row is that of the tooltips elsewhere.
  auto margine = [&](ImVec2 dove) {
    d_.muovi_mouse(dove);
    d_.frames(3);
    ImGui::SetCurrentContext(d_.contesto());
    for (const auto& f : d_.finestre())
      if (f.nome.rfind("##Tooltip_", 0) == 0) return ImGui::FindWindowByName(f.nome.c_str())->WindowPadding;
    ADD_FAILURE() << "no tooltip\n" << d_.descrivi();
    return ImVec2(-1, -1);
  };
  const ImVec2 altrove = margine(*d_.posizione_di("+ Nuovo PIN"));
  const ImVec2 riga_lista = margine(riga("102 – Scuola"));
  EXPECT_GT(altrove.x, 0.0f);
  EXPECT_EQ(riga_lista.x, altrove.x);
  EXPECT_EQ(riga_lista.y, altrove.y);
}

TEST_F(MenuFinestre, CampiDiTestoBianchiCaselleGrigie) {
  // Inside the empty filter field, right of its hint: white.
  const test_ui::ElementoVisto* filtro = nullptr;
  for (const auto& e : d_.elementi())
    if (e.etichetta == "##filtro") filtro = &e;
  ASSERT_TRUE(filtro);
  EXPECT_EQ(d_.colore_in(ImVec2(filtro->max.x - 6.5f, (filtro->min.y + filtro->max.y) * 0.5f)), BIANCO);
  // The labels switch's box keeps the control's fill.
  auto casella = d_.trova_elemento("Etichette");
  ASSERT_TRUE(casella);
  EXPECT_EQ(d_.colore_in(ImVec2(casella->min.x + 2.5f, casella->min.y + 2.5f)), FONDO_RIPOSO);
}

TEST(Ombra, ProfiloDellOmbra) {
  const ImVec2 a(100, 100), b(300, 200);
  // Strongest under the window, about half on its edges, gone 2 blur radii away; lower
  // than above by the offset.
  EXPECT_NEAR(alfa_ombra(a, b, ImVec2(200, 156)), 28.0f, 0.5f);
  EXPECT_NEAR(alfa_ombra(a, b, ImVec2(100, 150)), 14.0f, 0.5f);
  EXPECT_NEAR(alfa_ombra(a, b, ImVec2(200, 206)), 14.0f, 0.5f);
  EXPECT_LT(alfa_ombra(a, b, ImVec2(200, 254)), 0.5f);
  EXPECT_GT(alfa_ombra(a, b, ImVec2(200, 210)), alfa_ombra(a, b, ImVec2(200, 90)));
}

TEST_F(MenuFinestre, OmbraSottoMenuEDialoghi) {
  // The map's menu over the plain map fill: darker just below its lower edge, unchanged
  // far from it, the menu itself white.
  d_.clic_destro(ImVec2(300, 300));
  d_.frames(2);
  auto p = popup();
  ASSERT_TRUE(p);
  const float x = std::floor((p->min.x + p->max.x) * 0.5f) + 0.5f;
  const ImU32 sotto = d_.colore_in(ImVec2(x, p->max.y + 4.5f));
  const ImU32 lontano = d_.colore_in(ImVec2(x, p->max.y + 60.5f));
  EXPECT_EQ(lontano, FONDO_MAPPA);
  EXPECT_NE(sotto, FONDO_MAPPA);
  EXPECT_LT(sotto & 0xFF, FONDO_MAPPA & 0xFF);
  EXPECT_EQ(d_.colore_in(ImVec2(p->max.x - 3.5f, p->max.y - 3.5f)), BIANCO);
  d_.tasto(ImGuiKey_Escape);
  d_.frames(2);

  // The delete confirmation over its backdrop.
  app_->da_eliminare = 2;
  d_.frames(3);
  std::optional<test_ui::FinestraVista> dialogo;
  for (const auto& f : d_.finestre())
    if (f.nome.find("##sfondo") == std::string::npos && f.in_primo_piano) dialogo = f;
  ASSERT_TRUE(dialogo);
  const float xd = std::floor((dialogo->min.x + dialogo->max.x) * 0.5f) + 0.5f;
  const ImU32 d_sotto = d_.colore_in(ImVec2(xd, dialogo->max.y + 4.5f));
  const ImU32 d_lontano = d_.colore_in(ImVec2(xd, dialogo->max.y + 60.5f));
  EXPECT_LT(d_sotto & 0xFF, d_lontano & 0xFF);
}

namespace {
bool si_sovrappongono(ImVec2 a0, ImVec2 a1, ImVec2 b0, ImVec2 b1) {
  return a0.x < b1.x && b0.x < a1.x && a0.y < b1.y && b0.y < a1.y;
}
}  // namespace

TEST_F(MenuFinestre, BarraSuperioreA800SenzaSovrapposizioni) {
  d_.ridimensiona(ImVec2(800, 500));
  for (bool con_segnaposto : {false, true}) {
    SCOPED_TRACE(con_segnaposto);
    if (con_segnaposto) app_->segnaposto = ricerca::RisultatoRicerca{"Lugano", 46.0, 8.95};
    d_.frames(3);
    std::vector<std::pair<ImVec2, ImVec2>> parti;
    for (const auto& e : d_.elementi())
      if (e.finestra == "##pannello_superiore") parti.push_back({e.min, e.max});
    for (const auto& t : d_.testi())
      if (t.finestra == "##pannello_superiore" && t.testo == "Mappa")
        parti.push_back({t.pos, ImVec2(t.pos.x + t.dimensione_area.x, t.pos.y + t.dimensione_area.y)});
    ASSERT_GE(parti.size(), 6u) << d_.descrivi();
    for (std::size_t i = 0; i < parti.size(); ++i) {
      EXPECT_LE(parti[i].second.x, 800.0f);
      for (std::size_t j = i + 1; j < parti.size(); ++j)
        EXPECT_FALSE(si_sovrappongono(parti[i].first, parti[i].second, parti[j].first, parti[j].second))
            << i << " " << j << "\n" << d_.descrivi();
    }
    auto cerca = d_.trova_elemento("Cerca");
    ASSERT_TRUE(cerca);
  }
}

TEST_F(MenuFinestre, PannelloLateraleA96NienteSopraAltro) {
  app_->impostazioni.titolo = "Studio Bernasconi";
  app_->impostazioni.sottotitolo = "Lavori in Ticino";
  app_->archivio.categorie[0].nome = "Categoria con un nome davvero molto lungo";
  d_.frames(2);
  d_.trascina(ImVec2(1280 - 290 + 2, 400), ImVec2(1279, 400));
  d_.muovi_mouse(ImVec2(400, 400));
  d_.frames(3);
  std::vector<test_ui::TestoVisto> testi;
  for (const auto& t : d_.testi())
    if (t.finestra.rfind("##pannello_laterale", 0) == 0) testi.push_back(t);
  ASSERT_GE(testi.size(), 8u);
  const float destra = 1280 - 30;
  for (std::size_t i = 0; i < testi.size(); ++i) {
    const auto& a = testi[i];
    const ImVec2 a1(a.pos.x + a.dimensione_area.x, a.pos.y + a.dimensione_area.y);
    EXPECT_LE(a1.x, destra + 0.5f) << a.testo;
    // One row each: no title broken letter by letter.
    EXPECT_LE(a.dimensione_area.y, a.dimensione + 0.5f) << a.testo;
    for (std::size_t j = i + 1; j < testi.size(); ++j) {
      const auto& b = testi[j];
      EXPECT_FALSE(si_sovrappongono(a.pos, a1, b.pos, ImVec2(b.pos.x + b.dimensione_area.x, b.pos.y + b.dimensione_area.y)))
          << a.testo << " / " << b.testo;
    }
  }
  // The button stays inside the panel.
  auto nuovo = d_.trova_elemento("+ Nuovo PIN");
  ASSERT_TRUE(nuovo);
  EXPECT_LE(nuovo->max.x, destra);
}
