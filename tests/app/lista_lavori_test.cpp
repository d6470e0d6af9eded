/*
 * Checks the job list on two levels: plain functions that build a sort key, compare two jobs and
 * decide whether one is visible, and `ElencoLavori`, which caches their outcome. `aggiorna` must
 * run before the cached results are read, and `visibili` then gives positions in
 * `archivio.lavori`, not ids. A new revision or a different number of jobs rebuilds the keys; a
 * new filter or set of hidden categories redoes just the visible list. The closing test compares
 * the cache with the plain functions on generated jobs.
 */
#include "app/lista_lavori.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

model::Lavoro lavoro(std::uint64_t id, std::string numero, std::string nome,
                     std::uint64_t categoria = 1) {
  model::Lavoro l;
  l.id = id;
  l.numero = std::move(numero);
  l.nome = std::move(nome);
  l.categoria = categoria;
  return l;
}

// Defines categories 1 and 2 only; the tests that use 3 rely on it having no entry here.
model::Archivio archivio_con(std::vector<model::Lavoro> lavori) {
  model::Archivio a;
  model::Categoria c1;
  c1.id = 1;
  c1.nome = "Preventivo";
  model::Categoria c2;
  c2.id = 2;
  c2.nome = "In corso";
  a.categorie = {c1, c2};
  a.lavori = std::move(lavori);
  return a;
}

// A new list for each call, so nothing cached by an earlier filter can help or spoil the result.
// Positions are turned into ids to make the expected order readable.
std::vector<std::uint64_t> ids_visibili(const model::Archivio& a, const std::string& filtro,
                                        const app::CategorieNascoste& nascoste = {}) {
  app::ElencoLavori e;
  e.aggiorna(a, 1, filtro, nascoste);
  std::vector<std::uint64_t> r;
  for (auto i : e.visibili()) r.push_back(a.lavori[i].id);
  return r;
}

// The number is trimmed, and when nothing is left the separator goes too. The name keeps its
// blanks, so "  Villa  " sorts before names that start with a letter.
TEST(ChiaveOrdinamento, NumeroENomeOppureNomeSoltanto) {
  EXPECT_EQ(app::chiave_ordinamento(lavoro(1, "  24-07 ", "Casa ROSSI")), "24-07 – casa rossi");
  EXPECT_EQ(app::chiave_ordinamento(lavoro(1, "   ", "Casa Rossi")), "casa rossi");
  EXPECT_EQ(app::chiave_ordinamento(lavoro(1, "", "  Villa  ")), "  villa  ");
  EXPECT_EQ(app::chiave_ordinamento(lavoro(1, "A1", "ÉCOLE")), "a1 – école");
}

// The comparison must be a strict "less than": for equal keys it is false both ways, as
// `std::stable_sort` requires.
TEST(ConfrontaLavori, ByteAByteEPrefissoPrima) {
  struct Caso {
    model::Lavoro a, b;
    bool atteso;
  };
  const Caso casi[] = {
      {lavoro(1, "10", "x"), lavoro(2, "2", "x"), true},   // the digits compare as text
      {lavoro(1, "2", "x"), lavoro(2, "10", "x"), false},
      {lavoro(1, "", "Casa"), lavoro(2, "", "casa"), false},  // equal keys: neither first
      {lavoro(1, "", "casa"), lavoro(2, "", "Casa"), false},
      {lavoro(1, "", "casa"), lavoro(2, "", "casale"), true},  // prefix first
      {lavoro(1, "", "zeta"), lavoro(2, "", "Ábaco"), true},   // 'z' < the first byte of 'á'
      {lavoro(1, "1", "b"), lavoro(2, "", "a"), true},         // "1 – b" against "a"
  };
  for (const Caso& c : casi)
    EXPECT_EQ(app::confronta_lavori(c.a, c.b), c.atteso) << c.a.nome << " / " << c.b.nome;
}

TEST(ElencoLavori, OrdineStabileDelleChiaviUguali) {
  // Job 5 has a blank number, so its key is "villa" like those of 2 and 4. "écurie" comes last
  // because in UTF-8 its first byte is above every ASCII letter.
  auto a = archivio_con({lavoro(1, "2", "Bagno"), lavoro(2, "", "villa"), lavoro(3, "10", "Atrio"),
                         lavoro(4, "", "Villa"), lavoro(5, " ", "VILLA"), lavoro(6, "", "Écurie"),
                         lavoro(7, "", "ecurie")});
  // "10 – atrio" < "2 – bagno" < "ecurie" < "villa"(2,4,5 in archive order) < "écurie"
  EXPECT_EQ(ids_visibili(a, ""), (std::vector<std::uint64_t>{3, 1, 7, 2, 4, 5, 6}));
}

TEST(LavoroVisibile, FiltroSuiSeiCampi) {
  model::Lavoro l = lavoro(1, "N-17", "Casa Bianchi");
  l.cliente = "studio rossi";
  l.indirizzo = "Via Cantonale 3, Locarno";
  l.note = "Tetto in LARICE";
  l.cartella = "2024/Bianchi";
  l.immagine = "C:/foto/anteprima-segreta.jpg";
  l.categoria = 1;
  struct Caso {
    const char* filtro;
    bool atteso;
  };
  // A filter must lie whole within one field and is not trimmed: one blank is found in "Casa
  // Bianchi", two in a row are nowhere.
  const Caso casi[] = {
      {"", true},
      {"ROSSI", true},       // capitals find small letters
      {"larice", true},      // and the other way round
      {"n-17", true},
      {"cantonale", true},
      {"2024/", true},
      {"preventivo", false},  // never the category's name
      {"segreta", false},     // nor the preview path
      {"bianchi\nstudio", false},
      {"  ", false},
      {" ", true},
  };
  for (const Caso& c : casi) {
    EXPECT_EQ(app::lavoro_visibile(c.filtro, {}, l), c.atteso) << '"' << c.filtro << '"';
    // The same case through the cached list, so the two ways of filtering cannot drift apart.
    auto a = archivio_con({l});
    EXPECT_EQ(ids_visibili(a, c.filtro).size(), c.atteso ? 1u : 0u) << '"' << c.filtro << '"';
  }
}

TEST(LavoroVisibile, UnBlancoTrovaSoloChiHaUnBlanco) {
  auto a = archivio_con({lavoro(1, "", "Tetto"), lavoro(2, "", "Casa Rossi"), lavoro(3, "7", "x")});
  a.lavori[0].note = "nessuno";
  a.lavori[2].cartella = "Archivio 2024";
  // Job 3 comes first because its key "7 – x" starts with a digit, below the "c" of "casa rossi".
  EXPECT_EQ(ids_visibili(a, " "), (std::vector<std::uint64_t>{3, 2}));
}

TEST(LavoroVisibile, LettereNonAsciiInEntrambiISensi) {
  auto a = archivio_con({lavoro(1, "", "ÉCOLE"), lavoro(2, "", "école"), lavoro(3, "", "ΟΔΟΣ"),
                         lavoro(4, "", "Straße")});
  EXPECT_EQ(ids_visibili(a, "école"), (std::vector<std::uint64_t>{1, 2}));
  EXPECT_EQ(ids_visibili(a, "ÉCOLE"), (std::vector<std::uint64_t>{1, 2}));
  // Σ has two small forms, σ and ς. The filter ends in ς and must still find the name in capitals.
  EXPECT_EQ(ids_visibili(a, "οδος"), (std::vector<std::uint64_t>{3}));
  EXPECT_EQ(ids_visibili(a, "STRASSE"), (std::vector<std::uint64_t>{}));  // no case folding
}

TEST(ElencoLavori, CategoriaNascostaEConteggi) {
  auto a = archivio_con({lavoro(1, "", "Rossi A", 1), lavoro(2, "", "Rossi B", 2),
                         lavoro(3, "", "Verdi", 2)});
  app::ElencoLavori e;
  e.aggiorna(a, 1, "rossi", {2});
  ASSERT_EQ(e.visibili().size(), 1u);
  EXPECT_EQ(a.lavori[e.visibili()[0]].id, 1u);
  EXPECT_FALSE(app::lavoro_visibile("rossi", {2}, a.lavori[1]));  // hidden though it matches
  // The argument is a position in the archive, not an id: 0 is job 1. A position past the end,
  // such as 99, gives false.
  EXPECT_TRUE(e.visibile(0));
  EXPECT_FALSE(e.visibile(1));
  EXPECT_FALSE(e.visibile(2));
  EXPECT_FALSE(e.visibile(99));
  // The legend counts the whole archive, hidden and filtered jobs included.
  EXPECT_EQ(e.conteggio(1), 1u);
  EXPECT_EQ(e.conteggio(2), 2u);
  EXPECT_EQ(e.conteggio(3), 0u);
}

TEST(ElencoLavori, ArchivioVuoto) {
  auto a = archivio_con({});
  app::ElencoLavori e;
  e.aggiorna(a, 1, "", {});
  EXPECT_TRUE(e.visibili().empty());
  EXPECT_EQ(e.conteggio(1), 0u);
  EXPECT_EQ(e.conteggio(2), 0u);
}

TEST(ElencoLavori, RicostruisceSoloQuandoQualcosaCambia) {
  auto a = archivio_con({lavoro(1, "", "Rossi"), lavoro(2, "", "Bianchi")});
  app::ElencoLavori e;
  e.aggiorna(a, 7, "", {});
  // Same revision, size, filter and hidden set: the call must do no work, so both counters stay at
  // 1.
  e.aggiorna(a, 7, "", {});
  EXPECT_EQ(e.ricostruzioni().archivio, 1u);
  EXPECT_EQ(e.ricostruzioni().filtro, 1u);

  e.aggiorna(a, 7, "ross", {});  // a new filter does not rebuild the keys
  EXPECT_EQ(e.ricostruzioni().archivio, 1u);
  EXPECT_EQ(e.ricostruzioni().filtro, 2u);
  EXPECT_EQ(e.visibili().size(), 1u);

  // Hiding a category is treated like a new filter. Both jobs belong to category 1, so the list
  // empties while the keys are kept.
  e.aggiorna(a, 7, "ross", {1});
  EXPECT_EQ(e.ricostruzioni().filtro, 3u);
  EXPECT_TRUE(e.visibili().empty());

  a.lavori[0].nome = "Verdi";  // edited in place: the revision says so
  e.aggiorna(a, 8, "", {});
  EXPECT_EQ(e.ricostruzioni().archivio, 2u);
  ASSERT_EQ(e.visibili().size(), 2u);
  EXPECT_EQ(a.lavori[e.visibili()[0]].id, 2u);

  a.lavori.push_back(lavoro(3, "", "Alfa"));  // a size change is caught even without one
  e.aggiorna(a, 8, "", {});
  EXPECT_EQ(e.ricostruzioni().archivio, 3u);
  EXPECT_EQ(e.visibili().size(), 3u);
}

TEST(ElencoLavori, FiltroConNulNonAttraversaICampi) {
  auto a = archivio_con({lavoro(1, "ab", "cd")});
  // The explicit length keeps the NUL, where a plain literal would end at "b". The filter would
  // match if the fields "ab" and "cd" were searched as one text joined by a NUL.
  EXPECT_TRUE(ids_visibili(a, std::string("b\0c", 3)).empty());
  EXPECT_TRUE(ids_visibili(a, "bc").empty());
  // A NUL inside a single field is ordinary text and can be found, still ignoring case.
  a.lavori[0].note = std::string("x\0y", 3);
  EXPECT_EQ(ids_visibili(a, std::string("x\0Y", 3)).size(), 1u);
}

// The cache must give exactly what the plain rule gives: the stable sort by
// `confronta_lavori` of the jobs for which `lavoro_visibile` holds.
TEST(ElencoLavori, UgualeAllaRegolaDiretta) {
  // The fixed seed makes a failure repeatable.
  std::mt19937 rng(12345);
  const std::vector<std::string> pezzi = {"", " ", "Casa", "casa", "ROSSI", "10", "2", "É",
                                          "é", "ß", "Σ", "ος", "Via", "–", "a b"};
  auto pezzo = [&] { return pezzi[rng() % pezzi.size()]; };
  std::vector<model::Lavoro> lavori;
  // Few pieces over 250 jobs give many equal keys, which puts the stable order to the test.
  for (std::uint64_t i = 0; i < 250; ++i) {
    model::Lavoro l = lavoro(i, pezzo() + pezzo(), pezzo() + pezzo() + pezzo(), 1 + rng() % 3);
    l.cliente = pezzo();
    l.indirizzo = pezzo() + pezzo();
    l.note = pezzo();
    l.cartella = pezzo();
    lavori.push_back(l);
  }
  const auto a = archivio_con(lavori);
  app::ElencoLavori e;
  // The revision stays the same for all 30 combinations and one list serves them all, so a result
  // left over from the previous filter would show. The first call must build even though the
  // revision is 0.
  std::uint64_t rev = 0;
  for (const std::string filtro : {"", " ", "casa", "CASA", "é", "Σ", "ς", "10", "s r", "zz"}) {
    for (const app::CategorieNascoste& nascoste :
         {app::CategorieNascoste{}, app::CategorieNascoste{2}, app::CategorieNascoste{1, 3}}) {
      std::vector<model::Lavoro> attesi;
      for (const auto& l : a.lavori)
        if (app::lavoro_visibile(filtro, nascoste, l)) attesi.push_back(l);
      std::stable_sort(attesi.begin(), attesi.end(), app::confronta_lavori);
      e.aggiorna(a, rev, filtro, nascoste);
      ASSERT_EQ(e.visibili().size(), attesi.size()) << filtro;
      std::size_t con_cliente = 0;
      for (std::size_t i = 0; i < attesi.size(); ++i) {
        ASSERT_EQ(a.lavori[e.visibili()[i]].id, attesi[i].id) << filtro << " at " << i;
        // Counts the visible rows before `i` that have a client. With rows yes, no, yes the values
        // for 0 to 3 are 0, 1, 1, 2; the last, at `i` equal to the size, is the total and is
        // checked after the loop.
        ASSERT_EQ(e.con_cliente_prima(i), con_cliente);
        if (!attesi[i].cliente.empty()) ++con_cliente;
      }
      ASSERT_EQ(e.con_cliente_prima(attesi.size()), con_cliente);
    }
  }
}

}  // namespace
