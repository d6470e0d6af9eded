#include "testo/utf8.h"

#include <cstdint>
#include <cstring>

namespace testo {

namespace {

// The range the second byte of a sequence must lie in, given the lead byte; this is
// where overlong forms, surrogates and values above U+10FFFF are refused.
struct Intervallo {
  unsigned char basso, alto;
};
Intervallo secondo_byte(unsigned char c) {
  switch (c) {
    case 0xE0: return {0xA0, 0xBF};
    case 0xED: return {0x80, 0x9F};
    case 0xF0: return {0x90, 0xBF};
    case 0xF4: return {0x80, 0x8F};
    default: return {0x80, 0xBF};
  }
}

// How many bytes a sequence with this lead byte has, or 0 when it can lead none.
std::size_t lunghezza_attesa(unsigned char c) {
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

// How many bytes from s[i] belong to the longest start of a sequence that could be
// valid (at least 1).
std::size_t inizio_valido(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  const std::size_t atteso = lunghezza_attesa(c);
  std::size_t k = 1;
  while (k < atteso && i + k < s.size()) {
    const auto d = static_cast<unsigned char>(s[i + k]);
    const Intervallo r = k == 1 ? secondo_byte(c) : Intervallo{0x80, 0xBF};
    if (d < r.basso || d > r.alto) break;
    ++k;
  }
  return k;
}

}  // namespace

std::size_t lunghezza_sequenza(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  const std::size_t n = lunghezza_attesa(c);
  if (n <= 1) return n;
  return s.size() - i >= n && inizio_valido(s, i) == n ? n : 0;
}

bool utf8_valido(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    // ASCII runs eight bytes at a time.
    while (i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      if (w & 0x8080808080808080ULL) break;
      i += 8;
    }
    if (i >= n) break;
    const std::size_t l = lunghezza_sequenza(s, i);
    if (l == 0) return false;
    i += l;
  }
  return true;
}

std::string utf8_sostituito(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t l = lunghezza_sequenza(s, i);
    if (l == 0) {
      out += "\xEF\xBF\xBD";
      i += inizio_valido(s, i);
    } else {
      out.append(s.data() + i, l);
      i += l;
    }
  }
  return out;
}

char32_t decodifica_utf8(std::string_view s, std::size_t& i) {
  const std::size_t n = lunghezza_sequenza(s, i);
  const auto c = static_cast<unsigned char>(s[i]);
  if (n == 0) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = n == 1 ? c : c & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += n;
  return cp;
}

void aggiungi_utf8(std::string& s, char32_t c) {
  if (c < 0x80) {
    s.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (c >> 6)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    s.push_back(static_cast<char>(0xE0 | (c >> 12)));
    s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xF0 | (c >> 18)));
    s.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::size_t conta_caratteri(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) decodifica_utf8(s, i);
  return n;
}

std::string_view rifila(std::string_view s) {
  std::size_t inizio = 0;
  while (inizio < s.size()) {
    std::size_t j = inizio;
    if (!spazio_unicode(decodifica_utf8(s, j))) break;
    inizio = j;
  }
  std::size_t fine = s.size();
  while (fine > inizio) {
    // The last character starts at most three continuation bytes before the end; an
    // ill-formed tail is not white space.
    std::size_t k = fine - 1;
    while (k > inizio && fine - k < 4 && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80) --k;
    std::size_t j = k;
    const char32_t c = decodifica_utf8(s, j);
    if (j != fine || !spazio_unicode(c)) break;
    fine = k;
  }
  return s.substr(inizio, fine - inizio);
}

bool solo_spazi(std::string_view s) { return rifila(s).empty(); }

}  // namespace testo
