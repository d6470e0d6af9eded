// The reader's rules and error texts, and the writer's exact form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/archivio.h"
#include "model/impostazioni.h"
#include "model/json.h"

namespace {

using model::Archivio;

// One input and the exact message it must give, position included.
struct CasoErrore {
  const char* testo;
  const char* errore;
};

class ErroriArchivio : public ::testing::TestWithParam<CasoErrore> {};

// The position is part of the expected text, so a reader that stops one byte earlier or later
// fails here even with the right message.
TEST_P(ErroriArchivio, MessaggioEPosizione) {
  const auto r = model::leggi_archivio(GetParam().testo);
  ASSERT_FALSE(json::value(r)) << GetParam().testo;
  EXPECT_EQ(json::error(r), GetParam().errore) << GetParam().testo;
}

// Columns count bytes from 1, so a byte order mark fails at column 1. At the end of the input the
// column is the number of bytes on the last line: 0 for an empty text, 1 for the blank after the
// line break. A scalar of the wrong type is reported where it ends (null at column 4), a list or
// object where it opens. A fraction or exponent makes a number floating point, so 1e3 is refused
// as an id and shown as 1000.0.
INSTANTIATE_TEST_SUITE_P(
    Lettore, ErroriArchivio,
    ::testing::Values(
        CasoErrore{"", "EOF while parsing a value at line 1 column 0"},
        CasoErrore{"  \n ", "EOF while parsing a value at line 2 column 1"},
        // Long runs of blanks, with tabs and line breaks among them and up to the end.
        CasoErrore{"{\"lavori\":                    x}", "expected value at line 1 column 31"},
        CasoErrore{"{\"lavori\":\n           \t   7}",
                   "invalid type: integer `7`, expected a sequence at line 2 column 16"},
        CasoErrore{"{             ", "EOF while parsing an object at line 1 column 14"},
        CasoErrore{"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
        CasoErrore{"{} x", "trailing characters at line 1 column 4"},
        CasoErrore{"{}{}", "trailing characters at line 1 column 3"},
        CasoErrore{"null", "invalid type: null, expected struct Archivio at line 1 column 4"},
        CasoErrore{"\"x\"", "invalid type: string \"x\", expected struct Archivio at line 1 column 3"},
        CasoErrore{"{\"categorie\": [],}", "trailing comma at line 1 column 18"},
        CasoErrore{"{\"categorie\": [[1],]}", "trailing comma at line 1 column 20"},
        CasoErrore{"{\"categorie\"", "EOF while parsing an object at line 1 column 12"},
        CasoErrore{"{\"categorie\":", "EOF while parsing a value at line 1 column 13"},
        CasoErrore{"{\"categorie\":[", "EOF while parsing a list at line 1 column 14"},
        CasoErrore{"{\"a\":\"xy", "EOF while parsing a string at line 1 column 8"},
        CasoErrore{"{\"a\" 1}", "expected `:` at line 1 column 6"},
        CasoErrore{"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        CasoErrore{"{\"lavori\":[{} {}]}", "expected `,` or `]` at line 1 column 15"},
        CasoErrore{"{1:2}", "key must be a string at line 1 column 2"},
        CasoErrore{"{\"x\":tru}", "expected ident at line 1 column 9"},
        CasoErrore{"{\"x\":nul", "EOF while parsing a value at line 1 column 8"},
        CasoErrore{"{\"x\":\"\\q\"}", "invalid escape at line 1 column 8"},
        CasoErrore{"{\"x\":01}", "invalid number at line 1 column 7"},
        CasoErrore{"{\"x\":-}", "invalid number at line 1 column 7"},
        CasoErrore{"{\"x\":1.}", "invalid number at line 1 column 8"},
        CasoErrore{"{\"x\":+1}", "expected value at line 1 column 6"},
        CasoErrore{"{\"lavori\":[{\"lat\":1e999}]}", "number out of range at line 1 column 23"},
        CasoErrore{"{\"lavori\":{}}", "invalid type: map, expected a sequence at line 1 column 11"},
        CasoErrore{"{\"lavori\":[{\"nome\":[]}]}",
                   "invalid type: sequence, expected a string at line 1 column 20"},
        CasoErrore{"{\"lavori\":[{\"nome\":\"a\",\"nome\":\"b\"}]}",
                   "duplicate field `nome` at line 1 column 29"},
        CasoErrore{"{\"lavori\":[],\"lavori\":[]}", "duplicate field `lavori` at line 1 column 21"},
        // Keys that no record knows follow the same rule, also deep inside a skipped value.
        CasoErrore{"{\"extra\":1,\"extra\":2}", "duplicate field `extra` at line 1 column 18"},
        CasoErrore{"{\"extra\":{\"a\":\"b\",\"a\":\"c\"}}", "duplicate field `a` at line 1 column 21"},
        CasoErrore{"{\"x\":[{\"a\":1,\"b\":{},\"\\u0061\":2}]}", "duplicate field `a` at line 1 column 28"},
        CasoErrore{"{\"categorie\":[{\"colore\":[1,2]}]}",
                   "invalid length 2, expected an array of length 3 at line 1 column 29"},
        CasoErrore{"{\"categorie\":[{\"colore\":[1,2,3,4]}]}",
                   "trailing characters at line 1 column 32"},
        CasoErrore{"{\"categorie\":[{\"colore\":[1,256,3]}]}",
                   "invalid value: integer `256`, expected u8 at line 1 column 30"},
        CasoErrore{"{\"categorie\":[{\"colore\":[1,2.5,3]}]}",
                   "invalid type: floating point `2.5`, expected u8 at line 1 column 30"},
        CasoErrore{"{\"categorie\":[{\"colore\":null}]}",
                   "invalid type: null, expected an array of length 3 at line 1 column 28"},
        CasoErrore{"{\"lavori\":[{\"lat\":null}]}",
                   "invalid type: null, expected f64 at line 1 column 22"},
        CasoErrore{"{\"lavori\":[{\"id\":-1}]}",
                   "invalid value: integer `-1`, expected u64 at line 1 column 19"},
        CasoErrore{"{\"lavori\":[{\"id\":1.5}]}",
                   "invalid type: floating point `1.5`, expected u64 at line 1 column 20"},
        CasoErrore{"{\"lavori\":[{\"id\":1e3}]}",
                   "invalid type: floating point `1000.0`, expected u64 at line 1 column 20"},
        CasoErrore{"{\"lavori\":[{\"id\":\"7\"}]}",
                   "invalid type: string \"7\", expected u64 at line 1 column 20"},
        CasoErrore{"{\"lavori\":[{\"id\":true}]}",
                   "invalid type: boolean `true`, expected u64 at line 1 column 21"},
        CasoErrore{"{\"lavori\":[{\"nome\":null}]}",
                   "invalid type: null, expected a string at line 1 column 23"},
        CasoErrore{"{\n\"lavori\": [\n  {\"nome\": 5}\n]}",
                   "invalid type: integer `5`, expected a string at line 3 column 12"},
        CasoErrore{"{\"categorie\":[[5,\"a\",[1,2,3],\"s\",6]]}",
                   "trailing characters at line 1 column 34"},
        CasoErrore{"{\"x\":{\"y\":[1,2,]}}", "trailing comma at line 1 column 16"},
        CasoErrore{"{\"x\":\"a\x01\"}",
                   "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 8"}));

TEST(Lettore, LimiteDiAnnidamento) {
  // 128 levels are read (skipped as an unknown value), 129 are too many.
  auto annidato = [](int livelli) {
    // The object is the first level and the brackets add livelli - 1 more. For 129 that is five
    // characters of prefix and 128 brackets, so the bracket that goes too deep is at column 5 +
    // 128 = 133.
    return "{\"x\":" + std::string(static_cast<std::size_t>(livelli - 1), '[') +
           std::string(static_cast<std::size_t>(livelli - 1), ']') + "}";
  };
  EXPECT_TRUE(json::value(model::leggi_archivio(annidato(128))));
  const auto r = model::leggi_archivio(annidato(129));
  ASSERT_FALSE(json::value(r));
  EXPECT_EQ(json::error(r), "recursion limit exceeded at line 1 column 133");
  // Very deep input ends in the same error, not in a stack overflow.
  EXPECT_FALSE(json::value(model::leggi_archivio(std::string(100000, '['))));
}

TEST(Lettore, ChiaviSconosciuteSaltateMaValidate) {
  // The unknown key holds each kind of value, nested, so skipping has to step over all of them and
  // still find the known key after it.
  auto r = model::leggi_archivio(
      "{\"extra\": {\"a\": [1, -2.5e3, true, null, \"\\u00e8\\ud83d\\ude00\"]}, \"lavori\": []}");
  ASSERT_TRUE(json::value(r)) << json::error(r);
  // Skipping does not mean searching for the closing bracket: the doubled comma inside the unknown
  // value is still refused.
  EXPECT_FALSE(json::value(model::leggi_archivio("{\"extra\": [1,,2]}")));
  // A skipped string is checked as a kept one: a lone surrogate escape, a bad escape or a
  // raw control character is an error.
  EXPECT_EQ(json::error(model::leggi_archivio("{\"extra\": [\"\\ud800\"]}")),
            "unexpected end of hex escape at line 1 column 19");
  // A low surrogate cannot come first. The error is placed at its last hex digit, column 19.
  EXPECT_EQ(json::error(model::leggi_archivio("{\"extra\": [\"x\\udc00\"]}")),
            "lone leading surrogate in hex escape at line 1 column 19");
  // Here a second escape does follow, but 0041 is not a low surrogate, so the error comes at the
  // end of that escape, column 23.
  EXPECT_EQ(json::error(model::leggi_archivio("{\"extra\": \"\\ud83d\\u0041\"}")),
            "lone leading surrogate in hex escape at line 1 column 23");
  // The column is that of the g, the first character that is not a hex digit.
  EXPECT_EQ(json::error(model::leggi_archivio("{\"extra\": \"\\u12g4\"}")),
            "invalid escape at line 1 column 16");
  EXPECT_FALSE(json::value(model::leggi_archivio("{\"extra\": \"a\x01\"}")));
  // In a text that is kept it cannot become UTF-8, so it is an error.
  EXPECT_FALSE(json::value(model::leggi_archivio("{\"lavori\": [{\"nome\": \"\\ud800\"}]}")));
  // Keys are case-sensitive: "Lavori" is unknown and skipped.
  r = model::leggi_archivio("{\"Lavori\": [{}]}");
  ASSERT_TRUE(json::value(r));
  // Had the key matched, the list would hold one default job; being empty shows that it was
  // skipped.
  EXPECT_TRUE(json::value(r)->lavori.empty());
}

TEST(Lettore, FormaArrayEPredefiniti) {
  auto r = model::leggi_archivio("{\"categorie\": [[5, \"Nome\"]]}");
  ASSERT_TRUE(json::value(r)) << json::error(r);
  const auto& c = json::value(r)->categorie.at(0);
  // Positions stand for id, nome, colore and simbolo. The last two are absent, so the colour is
  // the default grey and the symbol is empty.
  EXPECT_EQ(c.id, 5u);
  EXPECT_EQ(c.nome, "Nome");
  EXPECT_EQ(c.colore, (model::Colore{120, 120, 120}));
  EXPECT_EQ(c.simbolo, "");

  // A whole archive as an array, a job as fourteen values with the legacy state last.
  r = model::leggi_archivio(
      "[[], [[9, \"N\", \"Nome\", \"C\", \"I\", \"K\", 2, null, \"*\", \"\", \"n\", 1, 2.5, "
      "\"Preventivo\"]]]");
  ASSERT_TRUE(json::value(r)) << json::error(r);
  const auto& l = json::value(r)->lavori.at(0);
  // The outer array holds the categories, here empty, and then the jobs. In the job the eighth
  // value is the null colour, the ninth the symbol and the last three are lat, lon and stato, so
  // adding or moving a field would change what existing arrays mean.
  EXPECT_EQ(l.id, 9u);
  EXPECT_EQ(l.simbolo, std::optional<std::string>("*"));
  EXPECT_FALSE(l.colore.has_value());
  // An integer is accepted where a double is expected, while a fraction for an integer field is an
  // error.
  EXPECT_EQ(l.lat, 1.0);
  EXPECT_EQ(l.lon, 2.5);
  EXPECT_EQ(l.stato, std::optional<std::string>("Preventivo"));

  r = model::leggi_archivio("{\"lavori\": [{\"colore\": null, \"lat\": -0, \"lon\": 7}]}");
  ASSERT_TRUE(json::value(r)) << json::error(r);
  // null is accepted here because colore is optional in a job; for a plain field such as lat, or
  // for the colour of a category, it is an error.
  EXPECT_FALSE(json::value(r)->lavori[0].colore.has_value());
  // -0.0 and 0.0 compare equal, so only the sign bit shows that "-0", written as an integer, keeps
  // its sign.
  EXPECT_TRUE(std::signbit(json::value(r)->lavori[0].lat));
  EXPECT_EQ(json::value(r)->lavori[0].lon, 7.0);
}

TEST(Lettore, TestiConEscape) {
  auto r = model::leggi_archivio(
      "{\"lavori\":[{\"nome\":\"a\\\"b\\\\c\\/d\\n\\t\\u00e8\\uD83D\\uDE00\"}]}");
  ASSERT_TRUE(json::value(r)) << json::error(r);
  EXPECT_EQ(json::value(r)->lavori[0].nome, "a\"b\\c/d\n\t\u00e8\U0001F600");
}

// ---- writer ----

TEST(Scrittore, FormaEsattaDiUnLavoroLegacy) {
  auto r = model::leggi_archivio("{\"lavori\": [{\"nome\": \"Casa\", \"stato\": \"InCorso\"}]}");
  ASSERT_TRUE(json::value(r)) << json::error(r);
  Archivio a = *json::value(r);
  // The category is put in place before normalizing, so that the job's old state InCorso can end
  // up as categoria 2.
  a.categorie = {model::Categoria{2, "In corso", {5, 5, 5}, ""}};
  model::normalizza_archivio(a);
  // The old state is not written any more: its place is taken by categoria. Optional fields
  // without a value appear as null instead of being left out, and the fields the input lacked
  // appear with their defaults.
  EXPECT_EQ(model::scrivi_archivio(a),
            "{\n"
            "  \"categorie\": [\n"
            "    {\n"
            "      \"id\": 2,\n"
            "      \"nome\": \"In corso\",\n"
            "      \"colore\": [\n"
            "        5,\n"
            "        5,\n"
            "        5\n"
            "      ],\n"
            "      \"simbolo\": \"\"\n"
            "    }\n"
            "  ],\n"
            "  \"lavori\": [\n"
            "    {\n"
            "      \"id\": 0,\n"
            "      \"numero\": \"\",\n"
            "      \"nome\": \"Casa\",\n"
            "      \"cliente\": \"\",\n"
            "      \"indirizzo\": \"\",\n"
            "      \"cartella\": \"\",\n"
            "      \"categoria\": 2,\n"
            "      \"colore\": null,\n"
            "      \"simbolo\": null,\n"
            "      \"immagine\": \"\",\n"
            "      \"note\": \"\",\n"
            "      \"lat\": 0.0,\n"
            "      \"lon\": 0.0\n"
            "    }\n"
            "  ]\n"
            "}");
}

TEST(Scrittore, ListeVuoteETesti) {
  Archivio a;
  // Empty lists stay on one line, without the line break and indent that elements get.
  EXPECT_EQ(model::scrivi_archivio(a), "{\n  \"categorie\": [],\n  \"lavori\": []\n}");
  a.categorie.push_back({1, "«Città» \"q\" \\ \n\r\t\b\f\x01\x1f\x7f", {1, 2, 3}, "★"});
  const std::string t = model::scrivi_archivio(a);
  EXPECT_NE(t.find("\"«Città» \\\"q\\\" \\\\ \\n\\r\\t\\b\\f\\u0001\\u001f\x7f\""),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("\"simbolo\": \"★\""), std::string::npos);
  // What is written reads back the same.
  auto r = model::leggi_archivio(t);
  ASSERT_TRUE(json::value(r)) << json::error(r);
  EXPECT_EQ(json::value(r)->categorie[0].nome, a.categorie[0].nome);
}

TEST(Scrittore, NumeriInVirgolaMobile) {
  struct Caso {
    double v;
    const char* testo;
  };
  // The digits are the shortest that read back as the same double, hence the long form of 0.1 +
  // 0.2. Plain notation runs from 1e-5 to below 1e16 and keeps at least one decimal; the
  // neighbours 1e-6 and 1e16 switch to an exponent. The last two entries are the ends of the
  // double range.
  const Caso casi[] = {
      {0.0, "0.0"},        {-0.0, "-0.0"},       {9.0, "9.0"},
      {46.3, "46.3"},      {8.88, "8.88"},       {0.1 + 0.2, "0.30000000000000004"},
      {1e-7, "1e-7"},      {1e-6, "1e-6"},       {1e-5, "0.00001"},
      {1.5e-5, "0.000015"}, {123456.789, "123456.789"}, {1e15, "1000000000000000.0"},
      {1e16, "1e16"},      {1.2345e20, "1.2345e20"}, {-2.5e-8, "-2.5e-8"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
      {5e-324, "5e-324"},
  };
  for (const auto& c : casi) {
    std::string s;
    json::append_double(s, c.v);
    EXPECT_EQ(s, c.testo);
    double back = 0;
    json::Reader r(s);
    // The argument is the type name that the reader uses in messages such as "expected f64".
    back = r.read_double("f64");
    // This comparison would accept 0.0 for -0.0; the sign is covered by the text check above.
    EXPECT_EQ(back, c.v) << s;
  }
  json::Writer w;
  w.double_value(std::nan(""));
  w.double_value(HUGE_VAL);
  // JSON has no form for NaN or infinity, so both become null. A required double does not read
  // null back, so such a value is lost once written. The two words touch because separators are
  // not added between bare values.
  EXPECT_EQ(w.text(), "nullnull");
}

// ---- record mappings as other modules declare them ----

struct Attrs {
  std::string label;
  double lat = 0;
  double lon = 0;
};
// Nests one record in another, so that reading a Voce has to go through the mapping of Attrs too.
struct Voce {
  Attrs attrs;
  std::optional<std::string> nota;
};
struct Risposta {
  std::vector<Voce> results;
};

}  // namespace

// The mappings stand outside the unnamed namespace because a template can be specialized only in a
// namespace that encloses it. The types remain visible here, within the same source file.
template <>
struct json::Record<Attrs> {
  // This text appears in error messages, as in "expected struct Attrs with 3 elements".
  static constexpr std::string_view name = "Attrs";
  static constexpr auto fields() {
    // The order given here is the order of the values in the array form, and the number of entries
    // is the length it must have.
    return std::make_tuple(json::required("label", &Attrs::label),
                           json::required("lat", &Attrs::lat), json::required("lon", &Attrs::lon));
  }
};
template <>
struct json::Record<Voce> {
  static constexpr std::string_view name = "Voce";
  static constexpr auto fields() {
    // nota is declared required, but its optional type still allows the key to be absent from an
    // object. The array form is stricter and counts it.
    return std::make_tuple(json::required("attrs", &Voce::attrs),
                           json::required("nota", &Voce::nota));
  }
};
template <>
struct json::Record<Risposta> {
  static constexpr std::string_view name = "Risposta";
  static constexpr auto fields() { return std::make_tuple(json::required("results", &Risposta::results)); }
};

namespace {

TEST(RecordObbligatori, CampiMancantiELunghezze) {
  auto r = json::read<Risposta>(
      "{\"results\": [{\"attrs\": {\"label\": \"Bellinzona\", \"lat\": 46.19, \"lon\": 9.02}}]}");
  ASSERT_TRUE(json::value(r)) << json::error(r);
  EXPECT_EQ(json::value(r)->results.at(0).attrs.label, "Bellinzona");
  EXPECT_FALSE(json::value(r)->results[0].nota.has_value());  // optional: absent is empty

  r = json::read<Risposta>("{\"results\": [{\"attrs\": {\"lat\": 1, \"lon\": 2}}]}");
  // A missing field is known only when the object ends, so the position is its closing brace:
  // column 43, that of attrs and not of the outer objects.
  EXPECT_EQ(json::error(r), "missing field `label` at line 1 column 43");

  r = json::read<Risposta>("{\"results\": [{\"attrs\": [\"x\", 1]}]}");
  // Two values for three required fields: the error comes at the closing bracket, column 31, and
  // gives the length found.
  EXPECT_EQ(json::error(r), "invalid length 2, expected struct Attrs with 3 elements at line 1 column 31");

  r = json::read<Risposta>("{\"results\": [[[\"x\", 1, 2]]]}");
  // The inner array is a complete Attrs; it is the Voce around it that has one value instead of
  // two. By position even the optional nota has to be present, if only as null.
  EXPECT_EQ(json::error(r), "invalid length 1, expected struct Voce with 2 elements at line 1 column 26");

  r = json::read<Risposta>("{}");
  // Unlike the settings and the archive, where absent fields take defaults, an empty object is
  // refused here.
  EXPECT_EQ(json::error(r), "missing field `results` at line 1 column 2");
}

}  // namespace
