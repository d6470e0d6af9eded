/*
 * Checks the lowercasing of UTF-8 text against a table of inputs and results, and that the
 * appending form converts what it adds and nothing else.
 */
#include "app/minuscole.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Caso {
  const char* nome;
  std::string testo;
  std::string atteso;
};

TEST(Minuscole, CoprendoTuttoUnicode) {
  // The result can differ in length from the input: İ takes two bytes and becomes i with a
  // combining dot, three bytes. A capital sigma becomes ς when it ends a word, but σ inside a word
  // or alone. An incomplete sequence keeps its stray byte.
  const Caso casi[] = {
      {"ascii", "Studio ROSSI 12-B", "studio rossi 12-b"},
      {"ascii senza lettere", "  ·  ", "  ·  "},
      {"latino accentato", "ÀÉÎÕÜ Çà", "àéîõü çà"},
      {"già minuscolo", "àèéìòù ß", "àèéìòù ß"},
      {"esse grande", "STRAẞE", "straße"},
      {"cirillico", "МОСКВА", "москва"},
      {"sigma finale", "ΟΔΟΣ ΑΣ", "οδος ας"},
      {"sigma da sola", "Σ", "σ"},
      {"sigma interna", "ΣΟΣΟ", "σοσο"},
      {"i con punto", "İSTANBUL", "i\xcc\x87stanbul"},
      {"digrammi maiuscoli e di titolo", "\xc7\x84\xc7\x85\xc7\x86\xc7\x87", "\xc7\x86\xc7\x86\xc7\x86\xc7\x89"},
      {"fuori dal piano base", "\xf0\x90\x90\x80", "\xf0\x90\x90\xa8"},  // Deseret
      {"georgiano mtavruli", "\xe1\xb2\x90", "\xe1\x83\x90"},
      {"larghezza piena", "ＡＢＣ", "ａｂｃ"},
      {"da due a tre byte", "\xc8\xba", "\xe2\xb1\xa5"},  // U+023A to U+2C65
      {"misto", "Città MÜLLER Ⱥ", "città müller \xe2\xb1\xa5"},
      {"sequenza troncata", "A\xc3", "a\xc3"},
      {"armeno", "ԱԲ", "աբ"},
      {"vuoto", "", ""},
  };
  for (const Caso& c : casi) EXPECT_EQ(app::minuscole(c.testo), c.atteso) << c.nome;
}

TEST(Minuscole, AggiungeInCodaSenzaToccareIlPrincipio) {
  // The capitals before the bar would come out lowered if a call converted the whole string.
  std::string s = "ABC|";
  app::aggiungi_minuscole(s, "ÉX");
  app::aggiungi_minuscole(s, "Y");
  EXPECT_EQ(s, "ABC|éxy");
}

}  // namespace
