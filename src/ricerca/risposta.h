/*
 * Describes the service's reply as nested records, results holding entries whose attrs carry label
 * and position. The json::Record specialisations map keys to members, and leggi_risposta reads a
 * body through them.
 */
#pragma once
// The geo-search service's reply records: every key required, nothing but these read.
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "model/json.h"

namespace ricerca {

// The label is still raw here; leggi_esito cleans it when it builds the hits.
struct Attrs {
  std::string label;
  double lat = 0.0;
  double lon = 0.0;
};

struct Voce {
  Attrs attrs;
};

struct Risposta {
  std::vector<Voce> results;
};

json::Result<Risposta> leggi_risposta(std::string_view testo);

}  // namespace ricerca

// The specialisations must be visible wherever json::read is instantiated for these types, so they
// stay beside them.
template <>
struct json::Record<ricerca::Attrs> {
  static constexpr std::string_view name = "Attrs";
  static constexpr auto fields() {
    using A = ricerca::Attrs;
    return std::make_tuple(json::required("label", &A::label), json::required("lat", &A::lat),
                           json::required("lon", &A::lon));
  }
};

template <>
struct json::Record<ricerca::Voce> {
  static constexpr std::string_view name = "Voce";
  static constexpr auto fields() { return std::make_tuple(json::required("attrs", &ricerca::Voce::attrs)); }
};

template <>
struct json::Record<ricerca::Risposta> {
  static constexpr std::string_view name = "Risposta";
  static constexpr auto fields() {
    return std::make_tuple(json::required("results", &ricerca::Risposta::results));
  }
};
