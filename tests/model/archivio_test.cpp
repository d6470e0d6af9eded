// Normalisation, category lookup, job titles and ids.
#include <gtest/gtest.h>

#include <limits>

#include "model/archivio.h"

namespace {

using model::Archivio;
using model::Categoria;
using model::Lavoro;

// A parse error marks the test as failed without stopping it: the caller goes on with an empty
// archive instead of dereferencing null.
Archivio leggi(const std::string& testo) {
  auto r = model::leggi_archivio(testo);
  EXPECT_TRUE(json::value(r)) << json::error(r);
  const Archivio* a = json::value(r);
  return a ? *a : Archivio{};
}

TEST(Normalizza, OggettoVuotoHaLeTreCategorie) {
  // Parsing alone adds no categories; the three defaults come from normalisation, in this order.
  Archivio a = leggi("{}");
  EXPECT_TRUE(a.categorie.empty());
  model::normalizza_archivio(a);
  ASSERT_EQ(a.categorie.size(), 3u);
  EXPECT_EQ(a.categorie[0].nome, "Preventivo");
  EXPECT_EQ(a.categorie[0].colore, (model::Colore{207, 46, 46}));
  EXPECT_EQ(a.categorie[1].nome, "In corso");
  EXPECT_EQ(a.categorie[1].colore, (model::Colore{5, 5, 5}));
  EXPECT_EQ(a.categorie[2].nome, "Concluso");
  EXPECT_EQ(a.categorie[2].colore, (model::Colore{150, 150, 150}));
  EXPECT_TRUE(a.lavori.empty());
}

// A text `stato` takes precedence over `categoria`: "Preventivo" gives 1 even beside categoria 3.
// Unknown text, including "incorso" in lower case and the empty string, gives 3, while null leaves
// `categoria` in charge. An id missing from the list falls back to the first category listed.
TEST(Normalizza, StatoLegacyECategorieInesistenti) {
  struct Caso {
    const char* lavoro;
    const char* categorie;
    // Id expected after normalising, not a position: in the last case "InCorso" maps to 2, which
    // [[5],[1]] lacks, so the result is 5.
    std::uint64_t attesa;
  };
  const char* tre = "[[1],[2],[3]]";
  const Caso casi[] = {
      {"{\"id\":1,\"stato\":\"InCorso\"}", tre, 2},
      {"{\"id\":1,\"stato\":\"Preventivo\",\"categoria\":3}", tre, 1},
      {"{\"id\":1,\"stato\":\"Concluso\",\"categoria\":1}", tre, 3},
      {"{\"id\":1,\"stato\":\"incorso\"}", tre, 3},
      {"{\"id\":1,\"stato\":\"\"}", tre, 3},
      {"{\"id\":1,\"stato\":null,\"categoria\":2}", tre, 2},
      {"{\"id\":1,\"categoria\":7}", tre, 1},
      {"{\"id\":1,\"categoria\":7}", "[[3],[1],[2]]", 3},
      {"{\"id\":1,\"stato\":\"InCorso\"}", "[[5],[1]]", 5},
  };
  for (const auto& c : casi) {
    Archivio a = leggi(std::string("{\"categorie\":") + c.categorie + ",\"lavori\":[" + c.lavoro + "]}");
    model::normalizza_archivio(a);
    // Stops here if the job is missing, before lavori[0] is read.
    ASSERT_EQ(a.lavori.size(), 1u);
    EXPECT_EQ(a.lavori[0].categoria, c.attesa) << c.lavoro << " " << c.categorie;
    EXPECT_FALSE(a.lavori[0].stato.has_value());
    // Normalising again changes nothing.
    const std::string prima = model::scrivi_archivio(a);
    model::normalizza_archivio(a);
    EXPECT_EQ(model::scrivi_archivio(a), prima);
  }
}

TEST(Normalizza, IdRipetutiDiventanoUnici) {
  // The ids read are 0, 0, 5, 5, 2, 0 and the highest is 5, so the second, fourth and sixth jobs
  // become 6, 7 and 8.
  Archivio a = leggi(
      "{\"lavori\":[{\"nome\":\"a\"},{\"nome\":\"b\"},{\"id\":5,\"nome\":\"c\"},"
      "{\"id\":5,\"nome\":\"d\"},{\"id\":2,\"nome\":\"e\"},{\"nome\":\"f\"}]}");
  model::normalizza_archivio(a);
  std::vector<std::uint64_t> ids;
  for (const auto& l : a.lavori) ids.push_back(l.id);
  // The first of each id keeps it (a lone legacy 0 stays 0); repeats get max+1, in order.
  EXPECT_EQ(ids, (std::vector<std::uint64_t>{0, 6, 5, 7, 2, 8}));

  const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  Archivio b;
  // With the largest id taken, max + 1 does not exist. The repeat is expected to get 2, the first
  // number free after 1, and the next new id is then 3.
  b.lavori = {Lavoro{}, Lavoro{}, Lavoro{}};
  b.lavori[0].id = max;
  b.lavori[1].id = max;
  b.lavori[2].id = 1;
  model::normalizza_archivio(b);
  EXPECT_EQ(b.lavori[0].id, max);
  EXPECT_EQ(b.lavori[1].id, 2u);  // no wrap-around to 0
  EXPECT_EQ(model::prossimo_id(b.lavori), 3u);
}

TEST(ProssimoId, MassimoPiuUno) {
  // Numbering starts from 1 in an empty list.
  EXPECT_EQ(model::prossimo_id({}), 1u);
  std::vector<Lavoro> l(2);
  l[0].id = 4;
  l[1].id = 9;
  EXPECT_EQ(model::prossimo_id(l), 10u);
}

TEST(CategoriaDi, PrimaConQuellIdAltrimentiLaPrima) {
  Archivio a;
  // Two categories share id 1, and the earlier one must win. Id 42 matches none and yields "c",
  // first by position although its id is not the lowest.
  a.categorie = {Categoria{3, "c", {}, ""}, Categoria{1, "a", {}, ""}, Categoria{1, "b", {}, ""}};
  Lavoro l;
  l.categoria = 1;
  EXPECT_EQ(model::categoria_di(a, l).nome, "a");
  l.categoria = 42;
  EXPECT_EQ(model::categoria_di(a, l).nome, "c");
}

TEST(ClonaCategorie, CopiaIndipendente) {
  std::vector<Categoria> c = {Categoria{1, "uno", {1, 2, 3}, "x"}};
  auto copia = model::clona_categorie(c);
  // Renaming in the copy must leave the source list as it was.
  copia[0].nome = "altro";
  EXPECT_EQ(c[0].nome, "uno");
}

TEST(Titolo, NumeroTagliatoENome) {
  Lavoro l;
  // Only the number is trimmed. The name keeps its leading space, hence the two spaces after the
  // dash in the expected title.
  l.numero = "  2024-017 \t";
  l.nome = " Casa Rossi";
  EXPECT_EQ(model::titolo_lavoro(l), "2024-017 \u2013  Casa Rossi");
  // No-break and ideographic spaces count as blanks too, so this number is empty and the dash
  // disappears with it.
  l.numero = " \u00a0\u3000 ";
  EXPECT_EQ(model::titolo_lavoro(l), " Casa Rossi");
  l.numero = "";
  EXPECT_EQ(model::titolo_lavoro(l), " Casa Rossi");
}

}  // namespace
