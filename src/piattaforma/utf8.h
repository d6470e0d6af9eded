#pragma once
// UTF-8 checks used wherever outside bytes become text.
#include <string>
#include <string_view>

namespace piattaforma {

bool utf8_valido(std::string_view s);
// The text with every invalid sequence replaced by U+FFFD.
std::string utf8_sostituito(std::string_view s);

}  // namespace piattaforma
