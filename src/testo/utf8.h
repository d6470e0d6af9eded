#pragma once
// Text as the whole program handles it: UTF-8 under one rule (the Unicode standard's
// well-formed sequences: no overlong forms, no surrogates, nothing above U+10FFFF) and
// white space as the Unicode White_Space property.
#include <cstddef>
#include <string>
#include <string_view>

namespace testo {

// Length of the well-formed sequence that starts at s[i] (1 to 4), or 0 when none does.
std::size_t lunghezza_sequenza(std::string_view s, std::size_t i);

bool utf8_valido(std::string_view s);

// The text with every ill-formed sequence replaced by U+FFFD (one for each longest start
// of a sequence that could have been valid).
std::string utf8_sostituito(std::string_view s);

// Decodes the character at `i` and moves `i` past it. An ill-formed sequence gives
// U+FFFD and moves one byte.
char32_t decodifica_utf8(std::string_view s, std::size_t& i);

// Appends the UTF-8 form of a Unicode scalar value.
void aggiungi_utf8(std::string& s, char32_t c);

// Number of characters of a text, an ill-formed byte counting as one.
std::size_t conta_caratteri(std::string_view s);

// True for the characters with the Unicode White_Space property.
constexpr bool spazio_unicode(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// `s` without white space at either end.
std::string_view rifila(std::string_view s);

// True when `s` is empty or holds only white space.
bool solo_spazi(std::string_view s);

}  // namespace testo
