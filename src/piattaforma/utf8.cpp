/*
 * Checks text for valid UTF-8 and repairs it, both by stepping through it with sequenza, which
 * measures one character at a time. utf8_valido stops at the first bad sequence, while
 * utf8_sostituito writes a replacement character and carries on.
 */
#include "piattaforma/utf8.h"

#include <cstdint>
#include <cstring>

namespace piattaforma {

namespace {

// Length of the valid sequence at s[i], or 0 when it is not one.
std::size_t sequenza(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  if (c < 0x80) return 1;
  const std::size_t resto = s.size() - i;
  // C0 and C1 could only begin overlong forms of ASCII, so they fall through to the final 0.
  if (c >= 0xC2 && c <= 0xDF) {
    return resto >= 2 && (b(1) & 0xC0) == 0x80 ? 2 : 0;
  }
  if (c >= 0xE0 && c <= 0xEF) {
    if (resto < 3) return 0;
    const unsigned char d = b(1);
    if (c == 0xE0 && d < 0xA0) return 0;   // overlong
    if (c == 0xED && d > 0x9F) return 0;   // surrogates
    return (d & 0xC0) == 0x80 && (b(2) & 0xC0) == 0x80 ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (resto < 4) return 0;
    const unsigned char d = b(1);
    // Below F0 90 the value would fit in three bytes; above F4 8F it would pass U+10FFFF.
    if (c == 0xF0 && d < 0x90) return 0;
    if (c == 0xF4 && d > 0x8F) return 0;
    return (d & 0xC0) == 0x80 && (b(2) & 0xC0) == 0x80 && (b(3) & 0xC0) == 0x80 ? 4 : 0;
  }
  return 0;
}

}  // namespace

bool utf8_valido(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    // ASCII runs eight bytes at a time.
    while (i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      // The mask tests the top bit of all eight bytes, whatever the byte order. On a hit, sequenza
      // takes one character and the fast loop is tried again.
      if (w & 0x8080808080808080ULL) break;
      i += 8;
    }
    if (i >= n) break;
    const std::size_t l = sequenza(s, i);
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
    const std::size_t l = sequenza(s, i);
    if (l == 0) {
      // One replacement for the longest start of a sequence that could have been valid.
      out += "\xEF\xBF\xBD";
      const unsigned char c = static_cast<unsigned char>(s[i]);
      std::size_t atteso = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 1;
      std::size_t k = 1;
      // Counts the bytes that one replacement covers. E2 82 41 gives k = 2, so 41 is read next as
      // "A"; E0 80 stops at k = 1, because 80 is below A0, and 80 then gets its own replacement.
      while (k < atteso && i + k < s.size()) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        unsigned char lo = 0x80, hi = 0xBF;
        if (k == 1) {
          if (c == 0xE0) lo = 0xA0;
          if (c == 0xED) hi = 0x9F;
          if (c == 0xF0) lo = 0x90;
          if (c == 0xF4) hi = 0x8F;
        }
        if (d < lo || d > hi) break;
        ++k;
      }
      i += k;
    } else {
      out.append(s.data() + i, l);
      i += l;
    }
  }
  return out;
}

}  // namespace piattaforma
