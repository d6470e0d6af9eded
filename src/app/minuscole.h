#pragma once
// Lower-casing by the Unicode default rules (full mappings, final sigma), on UTF-8 text.
#include <string>
#include <string_view>

namespace app {

// The text lower-cased; pure ASCII takes a fast path with the same result.
std::string minuscole(std::string_view testo);

// Appends the lower-cased text to `fuori` (no allocation when it has room).
void aggiungi_minuscole(std::string& fuori, std::string_view testo);

}  // namespace app
