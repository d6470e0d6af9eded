#include "testo/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(Utf8, ValidazioneESostituzione) {
  EXPECT_TRUE(testo::utf8_valido("àèì ★ \U0001F600 plain ascii text longer than eight"));
  for (const char* bad : {"\xff", "\xc0\xaf", "\xed\xa0\x80", "\xe2\x82", "abcdefgh\x80"}) {
    EXPECT_FALSE(testo::utf8_valido(bad)) << bad;
  }
  EXPECT_EQ(testo::utf8_sostituito("a\xe2\x82z"), "a\uFFFDz");
  EXPECT_EQ(testo::utf8_sostituito("\xff\xfe"), "\uFFFD\uFFFD");
  EXPECT_EQ(testo::utf8_sostituito("ok è"), "ok è");
}

// Every reader of text applies the same rule: the well-formed sequences of the Unicode
// standard decode, anything else is one U+FFFD per byte and is never white space.
TEST(Utf8, UnaRegolaPerOgniSequenza) {
  struct Caso {
    std::string_view byte;
    char32_t atteso;
    std::size_t lunghezza;
  } casi[] = {
      {"A", U'A', 1},
      {"\x7f", 0x7F, 1},
      {"\xc2\x80", 0x80, 2},
      {"\xdf\xbf", 0x7FF, 2},
      {"\xe0\xa0\x80", 0x800, 3},
      {"\xed\x9f\xbf", 0xD7FF, 3},
      {"\xee\x80\x80", 0xE000, 3},
      {"\xef\xbf\xbf", 0xFFFF, 3},
      {"\xf0\x90\x80\x80", 0x10000, 4},
      {"\xf4\x8f\xbf\xbf", 0x10FFFF, 4},
      {"\xc0\xa0", 0xFFFD, 1},          // overlong blank
      {"\xc1\xbf", 0xFFFD, 1},          // overlong
      {"\xe0\x9f\xbf", 0xFFFD, 1},      // overlong
      {"\xf0\x8f\xbf\xbf", 0xFFFD, 1},  // overlong
      {"\xed\xa0\x80", 0xFFFD, 1},      // surrogate
      {"\xf4\x90\x80\x80", 0xFFFD, 1},  // above U+10FFFF
      {"\xf5\x80\x80\x80", 0xFFFD, 1},
      {"\x80", 0xFFFD, 1},
      {"\xe2\x80", 0xFFFD, 1},          // cut short
      {"\xe2\x28\xa1", 0xFFFD, 1},
  };
  for (const auto& c : casi) {
    std::size_t i = 0;
    EXPECT_EQ(testo::decodifica_utf8(c.byte, i), c.atteso) << testo::utf8_sostituito(c.byte);
    EXPECT_EQ(i, c.lunghezza) << testo::utf8_sostituito(c.byte);
    EXPECT_EQ(testo::lunghezza_sequenza(c.byte, 0), c.atteso == 0xFFFD ? 0 : c.lunghezza);
    EXPECT_EQ(testo::utf8_valido(c.byte), c.atteso != 0xFFFD);
    if (c.atteso != 0xFFFD) {
      std::string codificato;
      testo::aggiungi_utf8(codificato, c.atteso);
      EXPECT_EQ(codificato, c.byte);
    }
  }
}

TEST(Utf8, ContaCodePointNonByte) {
  struct Caso {
    std::string_view testo;
    std::size_t attesi;
  } casi[] = {
      {"", 0},
      {"A", 1},
      {"C4", 2},
      {"\u00E8", 1},              // two bytes
      {"\u26A1", 1},              // three bytes
      {"\U0001F3E0", 1},          // four bytes
      {"\u2764\uFE0F", 2},        // emoji with a variation selector
      {"A\U0001F525B", 3},
      {"\xc0\xa0", 2},            // an ill-formed byte counts as one
  };
  for (const auto& c : casi) EXPECT_EQ(testo::conta_caratteri(c.testo), c.attesi) << c.testo;
}

TEST(Rifila, SoloSpaziUnicodeAiBordi) {
  struct Caso {
    std::string_view dentro;
    std::string_view fuori;
  } casi[] = {
      {"", ""},
      {"   ", ""},
      {" A", "A"},
      {"A ", "A"},
      {"\tA B\n", "A B"},
      {"\u00A0EV\u3000", "EV"},          // no-break space, ideographic space
      {"\u2003\u26A1\u2028", "\u26A1"},  // em space, line separator
      {"\u2003 a b\u00a0\n", "a b"},
      {"\u200BA", "\u200BA"},            // zero width space is not White_Space
      {"\U0001F3E0 ", "\U0001F3E0"},
      {"è", "è"},
      {"\xff", "\xff"},
      {"\xc0\xa0" "A\xc0\xa0", "\xc0\xa0" "A\xc0\xa0"},  // an overlong blank is no blank
      {" \xe2\x80 ", "\xe2\x80"},        // a cut sequence stays, the blanks around it go
      {"A\x85", "A\x85"},                // a lone continuation byte, not U+0085
      {"A\xc2\x85", "A"},                // U+0085 itself
  };
  for (const auto& c : casi) {
    EXPECT_EQ(testo::rifila(c.dentro), c.fuori) << testo::utf8_sostituito(c.dentro);
    EXPECT_EQ(testo::solo_spazi(c.dentro), c.fuori.empty()) << testo::utf8_sostituito(c.dentro);
  }
}

}  // namespace
