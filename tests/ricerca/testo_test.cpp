/*
 * Checks, mainly with tables of inputs and expected results, how search text is split into terms,
 * when it counts as a typed pair of coordinates, how one number is read and how a label loses its
 * markup. A pair needs exactly two terms, both finite numbers, the first within 90 and the second
 * within 180 either way; other text is left to the service. Reading a single number is more
 * lenient, since it accepts infinities and NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ricerca/ricerca.h"

using ricerca::coordinate_digitate;
using ricerca::pulisci_etichetta;

namespace {

std::vector<std::string> termini(std::string_view t) {
  std::vector<std::string> v;
  auto it = ricerca::dividi_termini(t);
  while (auto x = it.prossimo()) v.emplace_back(*x);
  return v;
}

TEST(Termini, SeparatoriEVuoti) {
  using V = std::vector<std::string>;
  EXPECT_EQ(termini("46.01, 8.95"), (V{"46.01", "8.95"}));
  EXPECT_EQ(termini("46.01,8.95"), (V{"46.01", "8.95"}));
  EXPECT_EQ(termini("46.01;8.95"), (V{"46.01", "8.95"}));
  // A run of separators counts as one, and the no-break and ideographic spaces are separators too,
  // so no empty term comes out.
  EXPECT_EQ(termini(" \t46.01 \u00a0 8.95\u3000"), (V{"46.01", "8.95"}));
  EXPECT_EQ(termini(",;, ,"), V{});
  EXPECT_EQ(termini(""), V{});
  EXPECT_EQ(termini("Zürich,Bahnhof"), (V{"Zürich", "Bahnhof"}));
}

TEST(Coordinate, CoppieRiconosciute) {
  struct Caso {
    const char* testo;
    double lat, lon;
    const char* label;
  } casi[] = {
      {"46.01, 8.95", 46.01, 8.95, "46.01000, 8.95000"},
      {"90 -180", 90, -180, "90.00000, -180.00000"},
      {"-90;180", -90, 180, "-90.00000, 180.00000"},
      {"8.95 46.01", 8.95, 46.01, "8.95000, 46.01000"},  // typed order, no swap
      {"+46 8e0", 46, 8, "46.00000, 8.00000"},
      {"-0.000001 0", -0.000001, 0, "-0.00000, 0.00000"},
      {"-0 -0.0", -0.0, -0.0, "-0.00000, -0.00000"},
      {"5. .5", 5, 0.5, "5.00000, 0.50000"},
      {"46.123456 8.123455", 46.123456, 8.123455, "46.12346, 8.12345"},  // nearest: 8.123455 is below the half
      {"1E1 -2e-1", 10, -0.2, "10.00000, -0.20000"},
      {"1e-400 0", 0, 0, "0.00000, 0.00000"},
  };
  for (const auto& c : casi) {
    auto r = coordinate_digitate(c.testo);
    ASSERT_TRUE(r) << c.testo;
    // Compared exactly, without a tolerance: parsing must give the same double as the literal in
    // the table.
    EXPECT_EQ(r->lat, c.lat) << c.testo;
    EXPECT_EQ(r->lon, c.lon) << c.testo;
    EXPECT_EQ(r->label, c.label) << c.testo;
  }
  // -0.0 and 0.0 compare equal, so the table cannot see a lost sign.
  EXPECT_TRUE(std::signbit(coordinate_digitate("-0 1")->lat));
}

TEST(Coordinate, TestiCheVannoAlServizio) {
  // "46,01 8,95" fails because the comma separates: it gives four terms. "1e400" fails because it
  // is too large for a double, while the tiny "1e-400" above passes as 0.
  const char* casi[] = {
      "90.5 8",  "8 180.5",   "46,01 8,95", "46.01 8.95 0", "46.01", "", "  ",
      "nan 8",   "inf 8",     "8 -Infinity", "NaN NaN",     ". 8",   "1e 8", "1e+ 8",
      "--1 8",   "+-1 8",     "0x10 8",     "1_0 8",        "Lugano 8", "46.01 8.95abc",
      "1e400 8", "١٢ 8",
  };
  for (const char* t : casi) EXPECT_FALSE(coordinate_digitate(t)) << t;
}

TEST(Coordinate, Numeri) {
  EXPECT_TRUE(std::isinf(*ricerca::numero_digitato("INF")));
  EXPECT_TRUE(std::isinf(*ricerca::numero_digitato("-infinity")));
  EXPECT_TRUE(std::isnan(*ricerca::numero_digitato("+nAn")));
  // Upper and lower case do not matter, but the word must be complete.
  EXPECT_FALSE(ricerca::numero_digitato("infinit"));
  EXPECT_FALSE(ricerca::numero_digitato("+"));
  EXPECT_EQ(*ricerca::numero_digitato("007"), 7.0);
}

TEST(Etichetta, Pulizia) {
  // A ">" with no tag to close becomes a space, an unclosed "<" drops the rest, and runs of blanks
  // shrink to one. In "<<a>>b" the tag ends at the first ">", the second turns into a space, and
  // trimming leaves "b".
  struct Caso {
    const char* in;
    const char* out;
  } casi[] = {
      {"<b>Via Roma</b> 1", "Via Roma 1"},
      {"Via Roma<b>", "Via Roma"},
      {"Lugano > Centro", "Lugano Centro"},
      {"a>b", "a b"},
      {"Piazza <i unclosed", "Piazza"},
      {"Piazza <i>x", "Piazza x"},
      {"<b>6900 Lugano</b>", "6900 Lugano"},
      {"  molti \t\n spazi\u00a0qui  ", "molti spazi qui"},
      {"", ""},
      {"<b></b>", ""},
      {"<<a>>b", "b"},
      {"Zürich <b>HB</b>", "Zürich HB"},
  };
  for (const auto& c : casi) EXPECT_EQ(pulisci_etichetta(c.in), c.out) << c.in;
}

}  // namespace
