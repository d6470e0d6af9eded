#pragma once
// Text helpers for what comes off the network or out of the settings: UTF-8 decoding and
// the Unicode White_Space property.
#include <cstddef>
#include <string_view>

namespace rete {

// True for the characters with the Unicode White_Space property.
constexpr bool spazio_unicode(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// Decodes the character at `i` and moves `i` past it. A malformed sequence gives U+FFFD
// and moves one byte.
char32_t decodifica_utf8(std::string_view s, std::size_t& i);

// `s` without Unicode white space at either end.
std::string_view rifila(std::string_view s);

// True when `s` is empty or holds only Unicode white space.
bool solo_spazi(std::string_view s);

}  // namespace rete
