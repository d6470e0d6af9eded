/*
 * Runs the map overlay inside a real window with the real map widget and checks what it draws and
 * which actions it returns. The fixture's scene shows the map, keeps its projector, hands the jobs
 * and the current mode to the overlay and appends the returned actions to a list. Tests place jobs
 * by turning screen points into coordinates with that projector, then move or click the simulated
 * mouse and read back texts, cursor, triangles or pixels. A projector is only as fresh as the last
 * frame, so a zoom change needs a frame before jobs are placed. The last test checks the
 * geographic pre-filter without any window.
 */
#include "mappa/overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "mappa/cache_overlay.h"
#include "mappa/geometria_overlay.h"
#include "mappa/widget/mappa.h"
#include "mappa/widget/strato.h"
#include "support/ui/driver.h"

namespace {

using interfaccia::AzioneUi;
using interfaccia::ModoPosizionamento;
using mappa_widget::Posizione;

// Tiles from a closed local port: they never arrive, the map stays blank, nothing leaves
// the machine.
class SorgenteMuta : public mappa_widget::SorgenteTile {
 public:
  std::string indirizzo(const mappa_widget::IdTile& t) const override {
    return "http://127.0.0.1:9/" + std::to_string(t.z) + "/" + std::to_string(t.x) + "/" +
           std::to_string(t.y);
  }
  int zoom_massimo() const override { return 19; }
  mappa_widget::Attribuzione attribuzione() const override { return {"muta", ""}; }
};

constexpr Posizione CENTRO{46.3, 8.88};

// A window filling the 1000 x 700 screen with the real map widget and the overlay on it.
class Overlay : public ::testing::Test {
 protected:
  Overlay() : d(ImVec2(1000, 700)) {
    // The layer takes its redraw callback from the driver's services, so the driver has to exist
    // first. It does, being the first member, and it is also destroyed after the layer.
    strato = std::make_unique<mappa_widget::StratoTile>(std::make_shared<SorgenteMuta>(),
                                                        mappa_widget::OpzioniFetch{},
                                                        d.servizi().ridisegno());
    // Zoom 14 is above the label threshold of 11, so tests that do not change the zoom see labels
    // on unselected PINs too.
    memoria.imposta_zoom(14.0);
    archivio.categorie = {{1, "Progetto", {207, 46, 46}, ""}, {2, "Cantiere", {255, 255, 0}, "C"}};
    d.scena([this] { scena(); });
    d.frame();  // the projector of the first frame places the jobs
  }

  void scena() {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(d.dimensione());
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::Begin("centro", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImGui::PopStyleVar();
    // The map comes before the overlay because it yields both the response and the projector that
    // the overlay needs in the same frame.
    mappa_widget::Mappa m = mappa_widget::mostra_mappa("mappa", d.servizi(), *strato, memoria, CENTRO);
    proiettore = m.proiettore;
    // The comparison picture for the test of covered PINs. It returns before the overlay is drawn,
    // so buttons, attribution and labels are absent here. The colour and empty symbol are those of
    // category 1, which lavoro_in() assigns.
    if (riferimento) {
      // Every job's sprite, bottom to top, with nothing left out.
      ImDrawList* dl = ImGui::GetWindowDrawList();
      atlante_riferimento.inizia_frame(dl, 1.0f);
      std::vector<int> aspetti;
      for (std::size_t i = 0; i < archivio.lavori.size(); ++i)
        aspetti.push_back(atlante_riferimento.prepara(dl, IM_COL32(207, 46, 46, 255), "", false));
      atlante_riferimento.carica(d.servizi());
      for (std::size_t i = 0; i < aspetti.size(); ++i) {
        const ImVec2 p = proiettore.proietta({archivio.lavori[i].lat, archivio.lavori[i].lon});
        atlante_riferimento.disegna(dl, aspetti[i], p.x, p.y);
      }
      ImGui::End();
      return;
    }
    // Rebuilt on each run of the scene: adding a job can reallocate the archive's vector, which
    // would leave last frame's pointers dangling.
    visibili.clear();
    for (const model::Lavoro& l : archivio.lavori) visibili.push_back(&l);
    mappa::IngressiOverlay in;
    in.posizionamento = modo;
    in.posizione_menu = &posizione_menu;
    if (segnaposto) in.segnaposto = mappa::Segnaposto{"Piazza Grande, Locarno", segnaposto->lat, segnaposto->lon};
    in.lavori = &visibili;
    in.selezione = selezione;
    in.archivio = &archivio;
    in.mostra_etichette = etichette;
    in.attribuzione = "\xC2\xA9 swisstopo";
    in.link_attribuzione = "https://www.swisstopo.admin.ch/";
    in.servizi = &d.servizi();
    in.cache = cache;
    const auto nuove = mappa::disegna_mappa(ImGui::GetWindowDrawList(), m.risposta, m.proiettore, in);
    // Actions pile up over frames until a test clears them, so a size of 1 after a click also
    // shows that no later frame repeated the action.
    azioni.insert(azioni.end(), nuove.begin(), nuove.end());
    ImGui::End();
  }

  // A job whose tip lands on the screen point `p` at the current view.
  model::Lavoro& lavoro_in(ImVec2 p, std::uint64_t id, std::string nome, std::string numero = "") {
    model::Lavoro l;
    l.id = id;
    l.nome = std::move(nome);
    l.numero = std::move(numero);
    l.categoria = 1;
    // Uses the projector stored by the last frame. After a change of zoom or centre, a frame must
    // run first or the tip lands elsewhere.
    const Posizione q = proiettore.inverti(p);
    l.lat = q.lat;
    l.lon = q.lon;
    archivio.lavori.push_back(l);
    // The reference lasts only until the next job is added, as push_back may move the vector's
    // elements. Set its fields before calling this again.
    return archivio.lavori.back();
  }

  std::vector<std::string> etichette_disegnate() const {
    std::vector<std::string> v;
    for (const auto& t : d.testi()) {
      // Labels are told apart from other texts by their bold 10.5 type; the tooltip title, for
      // instance, is 13. The result keeps the order of the driver's list, which the drawing-order
      // test relies on.
      if (t.dimensione == 10.5f && t.grassetto) v.push_back(t.testo);
    }
    return v;
  }

  test_ui::Driver d;
  std::unique_ptr<mappa_widget::StratoTile> strato;
  mappa_widget::MemoriaMappa memoria;
  mappa_widget::Proiettore proiettore;
  model::Archivio archivio;
  std::vector<const model::Lavoro*> visibili;
  ModoPosizionamento modo;
  std::optional<Posizione> posizione_menu;
  std::optional<Posizione> segnaposto;
  std::optional<std::uint64_t> selezione;
  bool etichette = true;
  std::vector<AzioneUi> azioni;
  // While null, PINs are drawn without an atlas.
  mappa::CacheOverlay* cache = nullptr;  // set: PINs as sprites
  bool riferimento = false;
  // Separate from the atlas in the cache, so the reference picture owes nothing to what the
  // overlay prepared.
  mappa::AtlantePin atlante_riferimento;
};

TEST_F(Overlay, ClicDiPosizionamentoNeiDueModiEBanner) {
  struct Caso {
    ModoPosizionamento modo;
    AzioneUi::Tipo tipo;
    const char* banner;
  };
  const Caso casi[] = {
      {{ModoPosizionamento::NuovoLavoro, 0}, AzioneUi::NuovoQui, mappa::TESTO_BANNER_NUOVO},
      {ModoPosizionamento::sposta_pin(42), AzioneUi::PinPosizionato, mappa::TESTO_BANNER_SPOSTA},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.banner);
    azioni.clear();
    modo = c.modo;
    d.clic(ImVec2(300, 400));
    ASSERT_EQ(azioni.size(), 1u);
    EXPECT_EQ(azioni[0].tipo, c.tipo);
    // The click does not move the map, so inverting the same screen point afterwards gives the
    // place that was clicked. The tolerance allows for rounding.
    const Posizione atteso = proiettore.inverti(ImVec2(300, 400));
    EXPECT_NEAR(azioni[0].punto.lat, atteso.lat, 1e-9);
    EXPECT_NEAR(azioni[0].punto.lon, atteso.lon, 1e-9);
    if (c.tipo == AzioneUi::PinPosizionato) {
      EXPECT_EQ(azioni[0].id, 42u);
    }
    const auto b = d.trova_testo(c.banner);
    ASSERT_TRUE(b);
    // Centred on the 1000-pixel width, hence 500.
    EXPECT_NEAR(b->pos.x + b->dimensione_area.x / 2.0f, 500.0f, 0.01f);
    EXPECT_FLOAT_EQ(b->pos.y, 16.0f);
    EXPECT_EQ(b->colore, IM_COL32(255, 255, 255, 255));
    EXPECT_TRUE(b->grassetto);
    EXPECT_FLOAT_EQ(b->spaziatura, 1.5f);
    // The cursor over the map is the crosshair.
    EXPECT_EQ(ImGui::GetMouseCursor(), piattaforma::CURSORE_MIRINO);
  }
  // The banner is no area: a click on it places.
  azioni.clear();
  // The loop ended in the mode that moves PIN 42, so that mode's banner is still showing.
  const auto b = d.trova_testo(mappa::TESTO_BANNER_SPOSTA);
  ASSERT_TRUE(b);
  d.clic(b->centro());
  ASSERT_EQ(azioni.size(), 1u);
  EXPECT_EQ(azioni[0].tipo, AzioneUi::PinPosizionato);
  EXPECT_EQ(ImGui::GetMouseCursor(), piattaforma::CURSORE_MIRINO);
}

TEST_F(Overlay, FuoriDalPosizionamentoNienteBannerEClicVuotoSenzaAzioni) {
  // The mode is the default one and there are no jobs, so the click has neither a PIN to open nor
  // a placement to finish.
  d.clic(ImVec2(300, 400));
  EXPECT_TRUE(azioni.empty());
  EXPECT_FALSE(d.trova_testo(mappa::TESTO_BANNER_NUOVO));
  EXPECT_FALSE(d.trova_testo(mappa::TESTO_BANNER_SPOSTA));
}

TEST_F(Overlay, ClicSulPinApreLaCartellaSoloFuoriDalPosizionamento) {
  lavoro_in(ImVec2(400, 300), 7, "Casa");
  // The tip is the lowest part of the PIN's drawing, so the click goes 10 pixels above it, into
  // the area that runs from 38 above the tip to 2 below.
  d.clic(ImVec2(400, 290));
  ASSERT_EQ(azioni.size(), 1u);
  EXPECT_EQ(azioni[0].tipo, AzioneUi::ApriCartella);
  EXPECT_EQ(azioni[0].id, 7u);
  EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);

  // While placing, a click on a PIN is swallowed: it neither opens the folder nor drops a job
  // there. This holds even for PIN 7, the one being moved.
  for (ModoPosizionamento m : {ModoPosizionamento{ModoPosizionamento::NuovoLavoro, 0},
                               ModoPosizionamento::sposta_pin(7)}) {
    azioni.clear();
    modo = m;
    d.clic(ImVec2(400, 290));
    EXPECT_TRUE(azioni.empty());
    // The pointing hand wins over the crosshair.
    EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);
  }
}

TEST_F(Overlay, SuggerimentoDelPinSottoIlPuntatore) {
  // The blanks around the number must be gone from the title, which joins number and name with an
  // en dash: " 12 " and "Casa" give "12 – Casa".
  model::Lavoro& l = lavoro_in(ImVec2(400, 300), 7, "Casa", " 12 ");
  l.cliente = "Rossi SA";
  d.muovi_mouse(ImVec2(400, 280));
  d.frames(2);
  // The highlighted PIN's label, then the tooltip's title.
  const auto titoli = d.trova_testi("12 \xE2\x80\x93 Casa");
  // The same text appears twice, told apart by size and by window: the label is drawn in the map's
  // window, the tooltip in one of its own.
  ASSERT_EQ(titoli.size(), 2u);
  EXPECT_FLOAT_EQ(titoli[0].dimensione, 10.5f);
  EXPECT_FLOAT_EQ(titoli[1].dimensione, 13.0f);
  EXPECT_NE(titoli[1].finestra, titoli[0].finestra);
  EXPECT_TRUE(d.trova_testo("Rossi SA"));
  EXPECT_TRUE(d.trova_testo("Progetto"));
  // Away from the PIN: no tooltip.
  d.muovi_mouse(ImVec2(700, 500));
  d.frames(2);
  EXPECT_FALSE(d.trova_testo("Rossi SA"));
}

TEST_F(Overlay, PressioneSulPinPoiTrascinamentoSpostaLaMappa) {
  lavoro_in(ImVec2(400, 300), 7, "Casa");
  // The press lands on the PIN, but the release is 120 pixels right and 60 down. The gesture must
  // count as a pan and not as a click, so no folder opens and the map's centre leaves its
  // reference.
  d.trascina(ImVec2(400, 290), ImVec2(520, 350));
  EXPECT_TRUE(azioni.empty());
  ASSERT_TRUE(memoria.centro_staccato());
  EXPECT_NE(memoria.centro_staccato()->lon, CENTRO.lon);
}

TEST_F(Overlay, ClicSulSegnapostoInOgniModo) {
  segnaposto = proiettore.inverti(ImVec2(600, 350));
  segnaposto->lat += 1e-7;  // not a screen point: the action must carry the marker's own
  for (ModoPosizionamento m : {ModoPosizionamento{}, ModoPosizionamento{ModoPosizionamento::NuovoLavoro, 0},
                               ModoPosizionamento::sposta_pin(3)}) {
    azioni.clear();
    modo = m;
    // Five pixels off the marker's centre both ways, inside its 24 x 24 area. A position worked
    // out from the click would therefore not equal the marker's.
    d.clic(ImVec2(605, 355));
    ASSERT_EQ(azioni.size(), 1u);
    EXPECT_EQ(azioni[0].tipo, AzioneUi::NuovoQui);
    // Exact comparison on purpose: the coordinates must be handed on untouched, without a trip
    // through the projector.
    EXPECT_EQ(azioni[0].punto.lat, segnaposto->lat);
    EXPECT_EQ(azioni[0].punto.lon, segnaposto->lon);
  }
  // Its tooltip is its label.
  d.muovi_mouse(ImVec2(600, 350));
  d.frames(2);
  EXPECT_TRUE(d.trova_testo("Piazza Grande, Locarno"));
}

TEST_F(Overlay, PulsantiDiZoomEAttribuzioneSopraUnPin) {
  // PINs under the first zoom button and under the attribution.
  lavoro_in(ImVec2(970, 60), 1, "Sotto il pulsante");
  // The tip is 10 pixels below the screen's bottom edge, within the 40-pixel margin, so this PIN
  // is still drawn and has an area reaching up to the attribution's height.
  lavoro_in(ImVec2(960, 710), 2, "Sotto l'attribuzione");
  // Here the first button and PIN 1 overlap: the PIN's area spans y 22 to 62 and the button 14 to
  // 46. The button must win. The scene only records the zoom actions and does not apply them, so
  // the view stays put for the next two clicks.
  d.clic(ImVec2(970, 30));
  d.clic(ImVec2(970, 68));
  d.clic(ImVec2(970, 106));
  ASSERT_EQ(azioni.size(), 3u);
  EXPECT_EQ(azioni[0].tipo, AzioneUi::ZoomAvanti);
  EXPECT_EQ(azioni[1].tipo, AzioneUi::ZoomIndietro);
  EXPECT_EQ(azioni[2].tipo, AzioneUi::TuttaLaRegione);

  const auto attr = d.trova_testo("\xC2\xA9 swisstopo");
  ASSERT_TRUE(attr);
  // 8 from the right, 4 from the bottom.
  EXPECT_NEAR(attr->pos.x + attr->dimensione_area.x, 992.0f, 0.01f);
  EXPECT_NEAR(attr->pos.y + attr->dimensione_area.y, 696.0f, 0.01f);
  EXPECT_FLOAT_EQ(attr->dimensione, 11.0f);
  EXPECT_FALSE(attr->grassetto);
  azioni.clear();
  d.clic(attr->centro());
  // The link is opened through the services and yields no action for the caller.
  EXPECT_TRUE(azioni.empty());
  ASSERT_EQ(d.servizi().url_aperti.size(), 1u);
  EXPECT_EQ(d.servizi().url_aperti[0], "https://www.swisstopo.admin.ch/");
  EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);
}

TEST_F(Overlay, SuggerimentiDeiPulsantiDiZoom) {
  const char* testi[] = {"Zoom avanti", "Zoom indietro", "Tutto il Vadora"};
  for (int i = 0; i < 3; ++i) {
    // centro_zoom() follows the same numbering as the expected texts: 0 zooms in, 1 zooms out, 2
    // shows the whole region.
    d.muovi_mouse(mappa::centro_zoom(ImRect(0, 0, 1000, 700), i));
    d.frames(2);
    EXPECT_TRUE(d.trova_testo(testi[i])) << testi[i];
    EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);
  }
  EXPECT_TRUE(d.trova_testo("VA"));
}

TEST_F(Overlay, TastoDestroSulPinApreIlSuoMenuESullaMappaQuelloDellaMappa) {
  lavoro_in(ImVec2(400, 300), 7, "Casa");
  // A marker value far from the map's view. A right click on a PIN must leave it alone, since only
  // the map's own menu stores a position.
  posizione_menu = Posizione{1.0, 2.0};
  d.clic_destro(ImVec2(400, 290));
  d.frame();
  EXPECT_TRUE(d.trova_testo("Apri cartella"));
  EXPECT_FALSE(d.trova_testo("Aggiungi lavoro qui"));
  ASSERT_TRUE(posizione_menu);
  EXPECT_EQ(posizione_menu->lat, 1.0);

  // The menu stays with its PIN while the map moves under it.
  memoria.stacca(proiettore.inverti(ImVec2(480, 330)));
  d.frames(2);
  EXPECT_TRUE(d.trova_testo("Apri cartella"));
  // The item is found by its text, so the click works wherever the menu is. The action must still
  // name PIN 7, although the view has changed since the menu opened.
  d.clicca("Apri cartella");
  ASSERT_EQ(azioni.size(), 1u);
  EXPECT_EQ(azioni[0].tipo, AzioneUi::ApriCartella);
  EXPECT_EQ(azioni[0].id, 7u);
}

TEST_F(Overlay, TastoDestroSullaMappaVuotaAncheInPosizionamento) {
  for (ModoPosizionamento m : {ModoPosizionamento{}, ModoPosizionamento{ModoPosizionamento::NuovoLavoro, 0}}) {
    // Emptied for each mode, so that a position found afterwards can only come from this right
    // click.
    posizione_menu.reset();
    azioni.clear();
    modo = m;
    d.clic_destro(ImVec2(300, 500));
    d.frame();
    ASSERT_TRUE(posizione_menu);
    const Posizione atteso = proiettore.inverti(ImVec2(300, 500));
    EXPECT_NEAR(posizione_menu->lat, atteso.lat, 1e-9);
    EXPECT_TRUE(d.trova_testo("Aggiungi lavoro qui"));
    EXPECT_TRUE(d.trova_testo(mappa::testo_posizione(*posizione_menu, 5)));
    // Opening the menu is not an action in itself, even in placement mode, where a left click here
    // would place the job at once.
    EXPECT_TRUE(azioni.empty());
    d.clicca("Aggiungi lavoro qui");
    ASSERT_EQ(azioni.size(), 1u);
    EXPECT_EQ(azioni[0].tipo, AzioneUi::NuovoQui);
    // The action carries the position stored when the menu opened, not the point under the pointer
    // when the item was clicked.
    EXPECT_EQ(azioni[0].punto.lat, posizione_menu->lat);
    // After the choice the menu must be gone; this also leaves the next mode with a clean start.
    d.frame();
    EXPECT_FALSE(d.trova_testo("Aggiungi lavoro qui"));
  }
}

TEST_F(Overlay, TastoDestroSuSegnapostoPulsantiEAttribuzioneNonApreMenu) {
  segnaposto = proiettore.inverti(ImVec2(600, 350));
  posizione_menu = Posizione{1.0, 2.0};
  // The marker, the first zoom button and the attribution. Each takes the right click for itself,
  // so the map behind does not open its menu and the stored position keeps its value of 1.
  for (ImVec2 p : {ImVec2(600, 350), ImVec2(970, 30), ImVec2(980, 690)}) {
    d.clic_destro(p);
    d.frame();
    EXPECT_FALSE(d.trova_testo("Aggiungi lavoro qui"));
    EXPECT_FALSE(d.trova_testo("Apri cartella"));
    EXPECT_EQ(posizione_menu->lat, 1.0);
  }
}

TEST_F(Overlay, OrdineDiDisegnoConIlSelezionatoUltimo) {
  // Zoom 12 is over the label threshold, so the order of the labels can stand for the order in
  // which the PINs are drawn.
  memoria.imposta_zoom(12.0);
  d.frame();
  lavoro_in(ImVec2(300, 300), 1, "A");
  lavoro_in(ImVec2(400, 300), 2, "B");
  lavoro_in(ImVec2(500, 300), 3, "C");
  d.frame();
  EXPECT_EQ(etichette_disegnate(), (std::vector<std::string>{"A", "B", "C"}));
  // Job 2 moves to the end while the others keep their relative order: A, B, C becomes A, C, B.
  selezione = 2;
  d.frame();
  EXPECT_EQ(etichette_disegnate(), (std::vector<std::string>{"A", "C", "B"}));
  // Two jobs with the selected id: both last, in archive order.
  archivio.lavori[0].id = 2;
  d.frame();
  EXPECT_EQ(etichette_disegnate(), (std::vector<std::string>{"C", "A", "B"}));
}

TEST_F(Overlay, EtichetteSecondoZoomInterruttoreEEvidenziazione) {
  struct Caso {
    double zoom;
    bool interruttore;
    std::vector<std::string> attese;
  };
  // "Sotto" is under the pointer and "Scelto" is selected, so both are highlighted and keep their
  // labels in all three rows. "Altro" needs both a zoom of at least 11 and the switch: 10.99 fails
  // the first, the last row the second.
  const Caso casi[] = {
      {10.99, true, {"Scelto", "Sotto"}},
      {11.0, true, {"Altro", "Sotto", "Scelto"}},
      {18.0, false, {"Sotto", "Scelto"}},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.zoom);
    archivio.lavori.clear();
    selezione.reset();
    memoria.imposta_zoom(c.zoom);
    // Puts the view back on the reference centre, so that all rows start from the same place.
    memoria.segui_riferimento();
    etichette = c.interruttore;
    // The pointer leaves the map while the view is laid out again. The frame that follows also
    // refreshes the projector the new jobs are placed with.
    d.muovi_mouse(ImVec2(-100, -100));
    d.frame();
    lavoro_in(ImVec2(300, 300), 1, "Altro");
    lavoro_in(ImVec2(400, 300), 2, "Sotto");
    lavoro_in(ImVec2(500, 300), 3, "Scelto");
    selezione = 3;
    d.muovi_mouse(ImVec2(400, 290));
    d.frame();
    auto v = etichette_disegnate();
    auto attese = c.attese;
    // Sorted because this test is about which labels appear and not about their order.
    std::sort(v.begin(), v.end());
    std::sort(attese.begin(), attese.end());
    EXPECT_EQ(v, attese);
  }
}

TEST_F(Overlay, EtichettaSottoLaPuntaConIlTitolo) {
  memoria.imposta_zoom(12.0);
  d.frame();
  lavoro_in(ImVec2(300, 300), 1, "Casa Rossi", "  24-017 ");
  // A number made only of blanks counts as none: the title is the name alone, without a dash.
  lavoro_in(ImVec2(500, 300), 2, "Casa Bianchi", "   ");
  d.frame();
  const auto t = d.trova_testo("24-017 \xE2\x80\x93 Casa Rossi");
  ASSERT_TRUE(t);
  EXPECT_NEAR(t->pos.x + t->dimensione_area.x / 2.0f, 300.0f, 0.01f);
  // The text starts 5 below the tip: 3 of gap and 2 of the box's margin.
  EXPECT_NEAR(t->pos.y, 305.0f, 0.01f);
  EXPECT_FLOAT_EQ(t->spaziatura, 1.0f);
  EXPECT_EQ(t->colore, IM_COL32(5, 5, 5, 255));
  EXPECT_TRUE(d.trova_testo("Casa Bianchi"));
}

TEST_F(Overlay, LEtichettaNonFaParteDellAreaDelPin) {
  // Below zoom 11 an unselected PIN shows its label only while highlighted, so here the presence
  // of the label tells whether the pointer is on the PIN.
  memoria.imposta_zoom(10.0);
  d.frame();
  lavoro_in(ImVec2(400, 300), 7, "Casa");
  // 2 below the tip the area ends: the pointer there does not highlight the PIN.
  d.muovi_mouse(ImVec2(400, 301.5f));
  d.frame();
  EXPECT_EQ(etichette_disegnate(), (std::vector<std::string>{"Casa"}));
  d.muovi_mouse(ImVec2(400, 308));
  d.frame();
  EXPECT_TRUE(etichette_disegnate().empty());
  // A click below the tip reaches the map and places.
  modo = {ModoPosizionamento::NuovoLavoro, 0};
  // The same spot where the label was drawn a moment ago, 8 below the tip. If the label belonged
  // to the PIN's area, the click would be swallowed and no action would come.
  d.clic(ImVec2(400, 308));
  ASSERT_EQ(azioni.size(), 1u);
  EXPECT_EQ(azioni[0].tipo, AzioneUi::NuovoQui);
}

TEST_F(Overlay, CullingOltreQuarantaDalBordo) {
  memoria.imposta_zoom(12.0);
  d.frame();
  // The margin ends at 1040 on the right and at -40 above. The tips stay a little off these
  // limits, because going to coordinates and back rounds and could tip an exact value either way.
  lavoro_in(ImVec2(1039.9f, 300), 1, "Dentro");
  lavoro_in(ImVec2(1040.6f, 300), 2, "Fuori");
  lavoro_in(ImVec2(500, -40.6f), 3, "Sopra");
  d.frame();
  EXPECT_EQ(etichette_disegnate(), (std::vector<std::string>{"Dentro"}));
}

TEST_F(Overlay, ColoreESimboloPropriODellaCategoria) {
  memoria.imposta_zoom(12.0);
  d.frame();
  // Own colour, no own symbol: its colour with the category's symbol "C".
  model::Lavoro& a = lavoro_in(ImVec2(300, 300), 1, "A");
  // Category 2 is yellow with the symbol "C". This job overrides only the colour, the next one
  // only the symbol, so each must take the other half from the category.
  a.categoria = 2;
  a.colore = model::Colore{10, 20, 200};
  // Own empty symbol: the white dot, though the category has "C".
  model::Lavoro& b = lavoro_in(ImVec2(600, 300), 2, "B");
  b.categoria = 2;
  b.simbolo = "";
  d.frame();
  const auto simboli = d.trova_testi("C");
  // Just one "C", on the first job. A second one would mean that an empty symbol of its own was
  // treated as if none had been set.
  ASSERT_EQ(simboli.size(), 1u);
  EXPECT_NEAR(simboli[0].centro().x, 300.0f, 0.5f);
  EXPECT_EQ(simboli[0].colore, IM_COL32(255, 255, 255, 255));  // white on dark blue
  // Vertices are matched by exact colour within 15 pixels of each tip's x. The tips are 300 apart,
  // so neither PIN can be mistaken for the other.
  bool blu = false, giallo_b = false;
  for (const auto& t : d.triangoli()) {
    for (const auto& v : t.v) {
      if (v.colore == IM_COL32(10, 20, 200, 255) && std::abs(v.pos.x - 300.0f) < 15) blu = true;
      if (v.colore == IM_COL32(255, 255, 0, 255) && std::abs(v.pos.x - 600.0f) < 15) giallo_b = true;
    }
  }
  EXPECT_TRUE(blu);
  EXPECT_TRUE(giallo_b);
}

// Hundreds of PINs within a few pixels of each other: those wholly under the ones drawn
// after them are not drawn, and the picture is that of every PIN drawn.
TEST_F(Overlay, PinDelTuttoCopertiNonDisegnatiStessaImmagine) {
  memoria.imposta_zoom(12.0);
  // Labels would cover parts of the cluster and are not drawn in the reference picture, so they
  // have to be off for the two to match.
  etichette = false;
  mappa::CacheOverlay c;
  cache = &c;
  d.campionamento_lineare(true);
  d.frame();
  // A 20 x 20 lattice 1.5 pixels apart in a shuffled order, as an archive's jobs come; tips
  // a quarter pixel off the grid, so that both ways of projecting round alike.
  std::vector<int> ordine(400);
  for (int i = 0; i < 400; ++i) ordine[static_cast<std::size_t>(i)] = i;
  // A fixed seed keeps the order, and with it the set of covered PINs, the same on repeated runs
  // with one standard library.
  std::shuffle(ordine.begin(), ordine.end(), std::mt19937(3));
  for (int i : ordine)
    lavoro_in(ImVec2(480.25f + static_cast<float>(i % 20) * 1.5f, 330.25f + static_cast<float>(i / 20) * 1.5f),
              static_cast<std::uint64_t>(i + 1), "L" + std::to_string(i));
  // Far from the cluster, with nothing over it, so it has to be drawn.
  lavoro_in(ImVec2(700.25f, 330.25f), 1000, "Solo");
  d.frame();
  ASSERT_GT(c.atlante.aspetti(), 0u);
  const ImTextureID pagina = c.atlante.texture(0);
  // A sprite is one quad, thus two triangles, and halving the count gives PINs. Of the 401 jobs,
  // fewer than 300 may remain.
  int triangoli_sprite = 0;
  for (const auto& t : d.triangoli())
    if (t.texture == pagina) ++triangoli_sprite;
  EXPECT_LT(triangoli_sprite / 2, 300) << "PINs under others still drawn";
  EXPECT_GE(triangoli_sprite / 2, 21);  // the front row and the lone one at least

  auto pixel = [&] {
    std::vector<ImU32> v;
    // The window holds the cluster and the lone PIN but stays clear of the zoom buttons and the
    // attribution, which the reference picture lacks.
    for (int y = 280; y < 370; ++y)
      for (int x = 440; x < 740; ++x) v.push_back(d.colore_in(ImVec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)));
    return v;
  };
  const std::vector<ImU32> con_tagli = pixel();
  riferimento = true;
  d.frame();
  const std::vector<ImU32> tutti = pixel();
  ASSERT_EQ(con_tagli.size(), tutti.size());
  int diversi = 0, dipinti = 0;
  for (std::size_t k = 0; k < tutti.size(); ++k) {
    // Strict equality, with no tolerance: leaving out covered PINs must not change a single pixel.
    if (con_tagli[k] != tutti[k]) ++diversi;
    // The window's first corner is free of PINs, so its colour serves as the background.
    if (tutti[k] != tutti[0]) ++dipinti;
  }
  EXPECT_GT(dipinti, 2000);  // the cluster is there
  EXPECT_EQ(diversi, 0);
}

TEST_F(Overlay, SenzaLavoriRestanoPulsantiEAttribuzione) {
  // With an empty job list the controls must still be there, as they do not depend on the jobs.
  d.frame();
  EXPECT_TRUE(d.trova_testo("VA"));
  EXPECT_TRUE(d.trova_testo("\xC2\xA9 swisstopo"));
  EXPECT_TRUE(etichette_disegnate().empty());
}

}  // namespace

namespace {

// The geographic pre-filter may only drop jobs that the screen test would drop too: random
// views (poles, antimeridian, whole-world zooms) and random positions, wild ones included.
TEST(FiltroVista, NonScartaMaiUnPinCheSarebbeDisegnato) {
  // The fixed seed makes a failure repeatable. Latitudes run past the poles and longitudes past a
  // full turn, to try positions no real job should have.
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> zoom(0.0, 22.0), lat(-100.0, 100.0), lon(-400.0, 400.0),
      frazione(0.0, 1.0);
  int scartati = 0, con_lon = 0, con_lat = 0;
  for (int v = 0; v < 300; ++v) {
    // One view in ten gets a zoom between 0 and 2, where the world can be smaller than the map
    // rectangle.
    const double z = v % 10 == 0 ? zoom(rng) / 11.0 : zoom(rng);
    // The world's side in pixels doubles with each zoom level: 256 at zoom 0, 1024 at zoom 2.
    const double lato_mondo = 256.0 * std::exp2(z);
    // The centre is drawn in world pixels; one view in seven has y = 0, on the world's top edge.
    const mappa_widget::PuntoMondo centro{frazione(rng) * lato_mondo,
                                          (v % 7 == 0 ? 0.0 : frazione(rng)) * lato_mondo};
    const ImRect r(0.0f, 0.0f, 200.0f + 1500.0f * static_cast<float>(frazione(rng)),
                   150.0f + 900.0f * static_cast<float>(frazione(rng)));
    const mappa_widget::Proiettore pr(centro, z, r.GetCenter(), 256.0);
    const mappa::FiltroGeografico f = mappa::filtro_vista(r, pr);
    // A bound that is not finite sets no limit. Counting the finite ones guards against a filter
    // that passes the test by limiting nothing.
    if (std::isfinite(f.lon_min)) ++con_lon;
    if (std::isfinite(f.lat_max)) ++con_lat;
    for (int j = 0; j < 400; ++j) {
      Posizione p{lat(rng), lon(rng)};
      // A third of the positions fall up to 60 pixels outside the rectangle. That straddles the
      // 40-pixel margin, where a bound slightly too tight would show.
      if (j % 3 == 0) {
        // Near the view: a screen point around the grown map.
        const ImVec2 s(static_cast<float>(-60.0 + frazione(rng) * (r.GetWidth() + 120.0)),
                       static_cast<float>(-60.0 + frazione(rng) * (r.GetHeight() + 120.0)));
        p = pr.inverti(s);
        // A full turn further east, for j = 0, 6, 12 and so on: the same place on the globe under
        // another longitude.
        if (j % 2 == 0) p.lon += 360.0;
      }
      // With a latitude that is not a number the screen test says not visible, so the filter is
      // free to drop this position or keep it.
      if (j == 5) p.lat = std::nan("");
      // The rule runs one way only. A kept position needs no check, because the screen test still
      // follows; a dropped one gets no second chance, so it must be out of view.
      if (!f.esclude(p.lat, p.lon)) continue;
      ++scartati;
      EXPECT_FALSE(mappa::pin_in_vista(r, pr.proietta(p)))
          << "zoom " << z << " lat " << p.lat << " lon " << p.lon;
    }
  }
  // Out of 300 views times 400 positions, 120000 in all.
  EXPECT_GT(scartati, 10000);  // and it does drop most jobs far away
  EXPECT_GT(con_lon, 200);
  EXPECT_GT(con_lat, 200);
}

}  // namespace
