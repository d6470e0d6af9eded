/*
 * Checks a pixel mask that answers whether a rectangle is wholly hidden by those marked before it.
 * A field is opened with inizia(), rectangles are added with copri(), and coperto() is then asked
 * about another one; pixels outside the field count as covered.
 */
#include "mappa/copertura.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using mappa::Copertura;
using mappa::RettangoloPixel;

// Right and bottom edges are exclusive: {40, 40, 80, 80} ends at pixel 79, so a query reaching 81
// needs the unmarked pixel 80. In the case with one bit missing, the marks stop at 138 and resume
// at 140, leaving only column 139 bare.
TEST(Copertura, UnRettangoloECopertoSoloSeOgniPixelLoE) {
  struct Caso {
    const char* nome;
    std::vector<RettangoloPixel> coperti;
    RettangoloPixel prova;
    bool atteso;
  };
  // A field of 200 x 100 pixels from (10, 20): rows span four 64-bit words.
  const Caso casi[] = {
      {"nothing covered yet", {}, {50, 50, 60, 60}, false},
      {"inside one", {{40, 40, 80, 80}}, {50, 50, 60, 60}, true},
      {"equal to one", {{40, 40, 80, 80}}, {40, 40, 80, 80}, true},
      {"one pixel past its right edge", {{40, 40, 80, 80}}, {50, 50, 81, 60}, false},
      {"one pixel past its bottom edge", {{40, 40, 80, 80}}, {50, 50, 60, 81}, false},
      {"two side by side", {{40, 40, 60, 80}, {60, 40, 80, 80}}, {45, 45, 75, 75}, true},
      {"two with a column between", {{40, 40, 60, 80}, {61, 40, 80, 80}}, {45, 45, 75, 75}, false},
      {"across word boundaries", {{60, 30, 150, 31}}, {60, 30, 150, 31}, true},
      {"across word boundaries, one bit missing", {{60, 30, 139, 31}, {140, 30, 150, 31}}, {60, 30, 150, 31}, false},
      {"a whole row of the field", {{10, 25, 210, 26}}, {10, 25, 210, 26}, true},
      {"outside the field counts as covered", {}, {0, 0, 10, 200}, true},
      {"partly outside: the inside part decides", {{10, 20, 30, 40}}, {-5, -5, 30, 40}, true},
      {"partly outside, inside not covered", {{10, 20, 30, 39}}, {-5, -5, 30, 40}, false},
      {"an empty rectangle", {}, {50, 50, 50, 60}, true},
  };
  for (const Caso& c : casi) {
    // A fresh mask for each case, so no marks leak from one row of the table to the next.
    Copertura cop;
    cop.inizia({10, 20, 210, 120});
    for (const RettangoloPixel& r : c.coperti) cop.copri(r);
    EXPECT_EQ(cop.coperto(c.prova), c.atteso) << c.nome;
  }
}

TEST(Copertura, InizioDimenticaIlFrameDiPrima) {
  Copertura cop;
  cop.inizia({0, 0, 100, 100});
  cop.copri({0, 0, 100, 100});
  EXPECT_TRUE(cop.coperto({10, 10, 20, 20}));
  // The same field again: the marks must go even though its size has not changed.
  cop.inizia({0, 0, 100, 100});
  EXPECT_FALSE(cop.coperto({10, 10, 20, 20}));
  // A field with no pixels: everything is outside it.
  cop.inizia({5, 5, 5, 50});
  EXPECT_TRUE(cop.coperto({0, 0, 100, 100}));
}

}  // namespace
