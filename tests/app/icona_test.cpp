// The window's icon embedded in the program.
#include <gtest/gtest.h>

#include "app/icona.h"

namespace {

std::uint8_t alfa(const immagini::Immagine& i, int x, int y) {
  return i.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(i.larghezza) + static_cast<std::size_t>(x)) * 4 + 3];
}

TEST(Icona, OgniLatoDecodificatoConFondoTrasparente) {
  const std::vector<immagini::Immagine> icone = app::icone_finestra();
  ASSERT_EQ(icone.size(), std::size(app::LATI_ICONA));
  for (std::size_t k = 0; k < icone.size(); ++k) {
    const immagini::Immagine& i = icone[k];
    const int lato = app::LATI_ICONA[k];
    SCOPED_TRACE(lato);
    ASSERT_EQ(i.larghezza, lato);
    ASSERT_EQ(i.altezza, lato);
    ASSERT_EQ(i.rgba.size(), static_cast<std::size_t>(lato * lato * 4));
    // Transparent above the PIN's head at the corners, opaque in the head.
    EXPECT_EQ(alfa(i, 0, 0), 0);
    EXPECT_EQ(alfa(i, lato - 1, 0), 0);
    EXPECT_EQ(alfa(i, lato / 2, lato / 3), 255);
  }
}

}  // namespace
