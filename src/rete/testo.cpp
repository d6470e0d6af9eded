/*
 * Decodes UTF-8 one character at a time and uses that to trim Unicode blanks from both ends of a
 * text. rifila steps through with decodifica_utf8, and solo_spazi asks whether anything is left.
 */
#include "rete/testo.h"

#include <cstdint>

namespace rete {

// `i` must be inside `s`. Malformed input gives U+FFFD and advances one byte, so a caller's loop
// always moves on.
char32_t decodifica_utf8(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  std::size_t len;
  char32_t cp;
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    cp = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    cp = b & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  if (s.size() - i < len) {
    ++i;
    return 0xFFFD;
  }
  for (std::size_t k = 1; k < len; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    // Each byte adds six bits: E2 82 AC goes 2, 0x82, 0x20AC.
    cp = (cp << 6) | (c & 0x3F);
  }
  // Catches overlong forms once assembled: E0 80 AF gives 0x2F, below 0x800.
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += len;
  return cp;
}

std::string_view rifila(std::string_view s) {
  std::size_t inizio = 0;
  while (inizio < s.size()) {
    std::size_t j = inizio;
    if (!spazio_unicode(decodifica_utf8(s, j))) break;
    inizio = j;
  }
  // The end: walk forwards, remembering where the last non-blank character ended.
  std::size_t fine = inizio;
  // Inner blanks stay: in " a b " `fine` ends after "b". All-blank text leaves both positions
  // equal, so the result is empty.
  for (std::size_t j = inizio; j < s.size();) {
    const char32_t c = decodifica_utf8(s, j);
    if (!spazio_unicode(c)) fine = j;
  }
  return s.substr(inizio, fine - inizio);
}

bool solo_spazi(std::string_view s) { return rifila(s).empty(); }

}  // namespace rete
