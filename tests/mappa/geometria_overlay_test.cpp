#include "mappa/geometria_overlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace mappa;

void uguale(const ImRect& r, float x0, float y0, float x1, float y1) {
  EXPECT_FLOAT_EQ(r.Min.x, x0);
  EXPECT_FLOAT_EQ(r.Min.y, y0);
  EXPECT_FLOAT_EQ(r.Max.x, x1);
  EXPECT_FLOAT_EQ(r.Max.y, y1);
}

const ImRect MAPPA(0.0f, 0.0f, 1000.0f, 700.0f);

TEST(GeometriaOverlay, QuadratiZoomSuUnaMappaDiMilleParSettecento) {
  uguale(quadrato_zoom(MAPPA, 0), 954, 14, 986, 46);
  uguale(quadrato_zoom(MAPPA, 1), 954, 52, 986, 84);
  uguale(quadrato_zoom(MAPPA, 2), 954, 90, 986, 122);
  EXPECT_FLOAT_EQ(centro_zoom(MAPPA, 2).x, 970.0f);
  EXPECT_FLOAT_EQ(centro_zoom(MAPPA, 2).y, 106.0f);
  // Relative to the map, not to the window.
  uguale(quadrato_zoom(ImRect(100, 50, 600, 450), 1), 554, 102, 586, 134);
}

TEST(GeometriaOverlay, AttribuzioneInBassoADestra) {
  uguale(rettangolo_attribuzione(MAPPA, ImVec2(80, 13)), 912, 683, 992, 696);
  uguale(riquadro_attribuzione(MAPPA, ImVec2(80, 13)), 908, 681, 996, 698);
}

TEST(GeometriaOverlay, CullingAlMargineDiQuaranta) {
  struct Caso {
    float x, y;
    bool visibile;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Caso casi[] = {
      {1040.0f, 300.0f, true}, {1040.5f, 300.0f, false}, {-40.0f, 300.0f, true},
      {-40.5f, 300.0f, false}, {500.0f, 740.0f, true},   {500.0f, 740.5f, false},
      {500.0f, -40.0f, true},  {500.0f, -40.5f, false},  {nan, 300.0f, false},
      {500.0f, nan, false},    {1040.0f, 740.0f, true},
  };
  for (const auto& c : casi) {
    EXPECT_EQ(pin_in_vista(MAPPA, ImVec2(c.x, c.y)), c.visibile) << c.x << ", " << c.y;
  }
}

TEST(GeometriaOverlay, RegolaDelleEtichette) {
  EXPECT_FALSE(mostra_etichetta(false, true, 10.99));
  EXPECT_TRUE(mostra_etichetta(false, true, 11.0));
  EXPECT_TRUE(mostra_etichetta(true, true, 10.99));
  EXPECT_FALSE(mostra_etichetta(false, false, 18.0));
  EXPECT_TRUE(mostra_etichetta(true, false, 3.0));
}

TEST(GeometriaOverlay, EtichettaSottoLaPuntaEBanner) {
  // An empty text still has its box with the margins of 5 and 2.
  uguale(riquadro_etichetta(ImVec2(200, 100), ImVec2(0, 0)), 195, 103, 205, 107);
  uguale(riquadro_etichetta(ImVec2(200, 100), ImVec2(60, 12)), 165, 103, 235, 119);
  EXPECT_FLOAT_EQ(angolo_etichetta(ImVec2(200, 100), ImVec2(60, 12)).x, 170.0f);
  EXPECT_FLOAT_EQ(angolo_etichetta(ImVec2(200, 100), ImVec2(60, 12)).y, 105.0f);
  EXPECT_FLOAT_EQ(angolo_banner(MAPPA, ImVec2(400, 14)).x, 300.0f);
  EXPECT_FLOAT_EQ(angolo_banner(MAPPA, ImVec2(400, 14)).y, 16.0f);
  uguale(riquadro_banner(MAPPA, ImVec2(400, 14)), 284, 6, 716, 40);
}

TEST(GeometriaOverlay, AreeDiPinESegnaposto) {
  uguale(area_pin(ImVec2(100, 100)), 87, 62, 113, 102);
  uguale(area_segnaposto(ImVec2(100, 100)), 88, 88, 112, 112);
}

TEST(AreeOverlay, VinceLUltimaRegistrataSottoIlPuntatore) {
  AreeOverlay aree(MAPPA);
  aree.aggiungi(area_pin(ImVec2(960, 60)), TipoArea::Pin);
  aree.aggiungi(area_pin(ImVec2(965, 60)), TipoArea::Pin);
  aree.aggiungi(quadrato_zoom(MAPPA, 0), TipoArea::Zoom);
  // Over both PINs and the first zoom button: the button is uppermost.
  EXPECT_EQ(aree.sopra(ImVec2(960, 40)), 2);
  // Below the button, over both PINs: the later PIN.
  EXPECT_EQ(aree.sopra(ImVec2(960, 55)), 1);
  // Only the first PIN.
  EXPECT_EQ(aree.sopra(ImVec2(949, 55)), 0);
  EXPECT_EQ(aree.sopra(ImVec2(500, 500)), -1);
  // The label area below the tip is not part of the PIN: 2 below the tip it ends.
  EXPECT_EQ(aree.sopra(ImVec2(960, 62)), 1);
  EXPECT_EQ(aree.sopra(ImVec2(949, 62.5f)), -1);
}

TEST(AreeOverlay, AreeTagliateAlRettangoloVisibile) {
  AreeOverlay aree(MAPPA);
  // A PIN 30 beyond the right edge has an area, but only its part inside the map counts.
  aree.aggiungi(area_pin(ImVec2(1010, 300)), TipoArea::Pin);
  aree.aggiungi(area_segnaposto(ImVec2(-100, 300)), TipoArea::Segnaposto);
  EXPECT_EQ(aree.sopra(ImVec2(999, 290)), 0);
  EXPECT_EQ(aree.sopra(ImVec2(1005, 290)), -1);
  EXPECT_EQ(aree.sopra(ImVec2(-100, 300)), -1);
}

}  // namespace
