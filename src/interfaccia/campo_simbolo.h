#pragma once
// The symbol field of a PIN: a short free text (at most three characters, counted as
// code points) with a picker of preset symbols. The job form uses it for a job's own
// symbol, the categories editor for each category's symbol.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace interfaccia {

inline constexpr std::size_t MAX_CARATTERI_SIMBOLO = 3;

// The picker's entries in order; the first one is "no symbol" (the PIN's white dot).
inline constexpr std::array<std::string_view, 14> SIMBOLI_PREDEFINITI = {
    "",           "\u26A1",     "\U0001F3E0", "\U0001F3E2", "\U0001F3ED",
    "\U0001F50C", "\U0001F4A1", "\U0001F527", "\u2600",     "\u2605",
    "\U0001F525", "\U0001F4F7", "\u2757",     "\u2714"};

// What the picker shows for an entry: the symbol itself, "●" for the empty one.
std::string_view simbolo_mostrato(std::string_view simbolo);

// How many of `da_inserire` characters an insertion may keep so that a text of
// `lunghezza` characters, `selezionati` of which the insertion replaces, ends with at
// most `massimo`. A text already longer than the limit accepts nothing but keeps its
// length: the limit restricts insertion only.
std::size_t caratteri_inseribili(std::size_t lunghezza, std::size_t selezionati,
                                 std::size_t da_inserire,
                                 std::size_t massimo = MAX_CARATTERI_SIMBOLO);

// Hover text of the last widget, in the Body style.
void testo_al_passaggio(std::string_view testo);

// The field itself, in the caller's row: a 36-wide text field and a 24-wide picker.
// `sale` keeps the ids of several fields in one window apart ("simbolo_lavoro",
// "sim_cat_0", ...). Returns true when the text changed in this frame.
bool campo_simbolo(std::string& simbolo, std::string_view sale);

}  // namespace interfaccia
