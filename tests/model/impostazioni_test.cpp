// Settings: reading with defaults, writing, the per-user folders and the legacy migration.
#include <gtest/gtest.h>

#include "cartelle_note.h"
#include "model/file_dati.h"
#include "model/impostazioni.h"
#include "model/stato_dati.h"

namespace fs = std::filesystem;
using namespace model;

namespace {

using Impost = CartelleNoteProva;

// The fixture points the known folders at roaming and locali under dir_. Settings live below the
// first, the tile cache below the second, and the legacy folder differs from the new one by the
// extra Norvalta level. The default data file is derived from the settings folder, so it moves
// with it.
TEST_F(Impost, CartelleNoteEFallback) {
  EXPECT_EQ(cartella_impostazioni(), dir_ / "roaming" / "VadoraLavori" / "config");
  EXPECT_EQ(cartella_cache_tiles(), dir_ / "locali" / "VadoraLavori" / "cache" / "tiles");
  EXPECT_EQ(cartella_legacy(), dir_ / "roaming" / "Norvalta" / "VadoraLavori" / "config");
  EXPECT_EQ(impostazioni_predefinite().file_dati, (cartella_config() / "lavori.json").string());

  // Both known folders are needed; with one missing everything falls back.
  piattaforma::sostituisci_cartelle_note(dir_ / "roaming", std::nullopt);
  // The roaming folder is still given here, yet the settings fall back to the working directory as
  // well. The legacy folder becomes empty instead of a relative path, which leaves the migration
  // nothing to copy from.
  EXPECT_EQ(cartella_impostazioni(), fs::path("."));
  EXPECT_EQ(cartella_cache_tiles(), fs::path("tiles-cache"));
  EXPECT_EQ(cartella_legacy(), std::nullopt);
#ifdef _WIN32
  // The default is kept as text, so the separator after "." is the platform's own and the expected
  // string differs.
  EXPECT_EQ(impostazioni_predefinite().file_dati, ".\\lavori.json");
#else
  EXPECT_EQ(impostazioni_predefinite().file_dati, "./lavori.json");
#endif
}

TEST_F(Impost, SoloTitoloEAltriPredefiniti) {
  auto r = leggi_impostazioni("{\"titolo\": \"Studio\"}");
  ASSERT_TRUE(json::value(r)) << json::error(r);
  Impostazioni atteso = impostazioni_predefinite();
  atteso.titolo = "Studio";
  // Comparing the written texts checks every saved field with one expectation, and a mismatch
  // prints as readable JSON.
  EXPECT_EQ(scrivi_impostazioni(*json::value(r)), scrivi_impostazioni(atteso));
  EXPECT_EQ(json::value(r)->file_dati, (cartella_config() / "lavori.json").string());

  // The array form: missing trailing values are defaults too.
  r = leggi_impostazioni("[\"/arch\", \"/d.json\", \"SwisstopoFoto\", false]");
  ASSERT_TRUE(json::value(r)) << json::error(r);
  // Values are taken by position, in the order in which FormaScritta shows the fields being
  // written. Only the first four are given, so the zoom keeps its default of 9.0.
  EXPECT_EQ(json::value(r)->archivio_base, "/arch");
  EXPECT_EQ(json::value(r)->sfondo, Sfondo::SwisstopoFoto);
  EXPECT_FALSE(json::value(r)->mostra_etichette);
  EXPECT_EQ(json::value(r)->ultimo_zoom, 9.0);
}

TEST_F(Impost, SfondoPerNome) {
  // A variant may be a plain name, or an object with the name as its one key and null as its
  // value.
  auto r = leggi_impostazioni("{\"sfondo\": {\"OpenStreetMap\": null}}");
  ASSERT_TRUE(json::value(r)) << json::error(r);
  EXPECT_EQ(json::value(r)->sfondo, Sfondo::OpenStreetMap);

  // In the first text the name opens at column 12 and its closing quote is column 26, where the
  // unknown variant is reported. The object with x and y fails at the closing quote of x, column
  // 15, before y is reached. A trailing comma is reported at the brace after it, column 16, not at
  // the comma.
  const struct {
    const char* testo;
    const char* errore;
  } casi[] = {
      {"{\"sfondo\": \"openstreetmap\"}",
       "unknown variant `openstreetmap`, expected one of `SwisstopoCarta`, `SwisstopoGrigia`, "
       "`SwisstopoFoto`, `OpenStreetMap` at line 1 column 26"},
      {"{\"sfondo\": 3}", "expected value at line 1 column 12"},
      {"{\"sfondo\": {\"x\": null, \"y\": null}}",
       "unknown variant `x`, expected one of `SwisstopoCarta`, `SwisstopoGrigia`, "
       "`SwisstopoFoto`, `OpenStreetMap` at line 1 column 15"},
      {"{\"sfondo\": {5: null}}",
       "invalid type: integer `5`, expected variant identifier at line 1 column 13"},
      {"{\"sfondo\": {\"OpenStreetMap\": 1}}",
       "invalid type: integer `1`, expected unit at line 1 column 30"},
      {"{\"sfondo\": null}", "expected value at line 1 column 12"},
      {"{\"mostra_etichette\": 1}",
       "invalid type: integer `1`, expected a boolean at line 1 column 22"},
      {"{\"ultimo_zoom\": null}", "invalid type: null, expected f64 at line 1 column 20"},
      {"{\"titolo\": \"a\",}", "trailing comma at line 1 column 16"},
      {"{\"titolo\": \"a\", \"titolo\": \"b\"}", "duplicate field `titolo` at line 1 column 24"},
      {"[] []", "trailing characters at line 1 column 4"},
      {"5", "invalid type: integer `5`, expected struct Impostazioni at line 1 column 1"},
  };
  for (const auto& c : casi) {
    auto e = leggi_impostazioni(c.testo);
    // ASSERT leaves the test if a text is accepted, so json::error is asked only about results
    // that hold an error.
    ASSERT_FALSE(json::value(e)) << c.testo;
    EXPECT_EQ(json::error(e), c.errore);
  }
  EXPECT_EQ(errore_variante_sfondo("X"),
            "unknown variant `X`, expected one of `SwisstopoCarta`, `SwisstopoGrigia`, "
            "`SwisstopoFoto`, `OpenStreetMap`");
  EXPECT_EQ(sfondo_da_nome("SwisstopoGrigia"), Sfondo::SwisstopoGrigia);
  EXPECT_EQ(sfondo_da_nome("swisstopogrigia"), std::nullopt);
}

TEST_F(Impost, FormaScritta) {
  Impostazioni i = impostazioni_predefinite();
  // Each backslash in the value becomes two in the JSON text, and so four in the literal below.
  i.file_dati = "C:\\Dati\\lavori.json";
  i.sfondo = Sfondo::SwisstopoGrigia;
  // The whole text is pinned: key order, two-space indent, ".0" on whole doubles, and no line
  // break after the closing brace.
  EXPECT_EQ(scrivi_impostazioni(i),
            "{\n"
            "  \"archivio_base\": \"\",\n"
            "  \"file_dati\": \"C:\\\\Dati\\\\lavori.json\",\n"
            "  \"sfondo\": \"SwisstopoGrigia\",\n"
            "  \"mostra_etichette\": true,\n"
            "  \"ultima_lat\": 46.3,\n"
            "  \"ultima_lon\": 8.88,\n"
            "  \"ultimo_zoom\": 9.0,\n"
            "  \"titolo\": \"Mappa lavori Vadora\",\n"
            "  \"sottotitolo\": \"\",\n"
            "  \"controlla_aggiornamenti\": true,\n"
            "  \"repo_aggiornamenti\": \"https://git.vadora.example/vadora/vadora-lavori\"\n"
            "}");
}

TEST_F(Impost, CaricaSalvaEVistaMappa) {
  // Nothing anywhere: the defaults, nothing written.
  Impostazioni i = carica_impostazioni();
  EXPECT_EQ(scrivi_impostazioni(i), scrivi_impostazioni(impostazioni_predefinite()));
  EXPECT_FALSE(fs::exists(cartella_config()));

  StatoDati s;
  s.impostazioni = i;
  // Changed only in memory: reading it back below shows that saving the map view writes the other
  // settings too, not just position and zoom.
  s.impostazioni.archivio_base = "/archivio";
  // Without a centre the position read back is CENTRO_REGIONE, while the zoom comes from the
  // argument.
  salva_vista_mappa(s, std::nullopt, 12.5);
  EXPECT_FALSE(s.messaggio.has_value());
  EXPECT_FALSE(fs::exists(cartella_config() / "impostazioni.json.tmp"));
  Impostazioni letta = carica_impostazioni();
  EXPECT_EQ(letta.archivio_base, "/archivio");
  EXPECT_EQ(letta.ultima_lat, CENTRO_REGIONE.lat);
  EXPECT_EQ(letta.ultima_lon, CENTRO_REGIONE.lon);
  EXPECT_EQ(letta.ultimo_zoom, 12.5);

  salva_vista_mappa(s, Coordinate{45.5, 9.25}, 16);
  letta = carica_impostazioni();
  EXPECT_EQ(letta.ultima_lat, 45.5);
  EXPECT_EQ(letta.ultima_lon, 9.25);
  // This save replaced a file that could be read, so no backup appears; the next test shows the
  // case that leaves one.
  EXPECT_FALSE(fs::exists(cartella_config() / "impostazioni.json.bak"));

  // The settings folder cannot be created: the error becomes the message.
  fs::remove_all(dir_ / "roaming");
  // A plain file now stands where the roaming folder should be, so creating a folder below it
  // fails whatever the user's permissions.
  prova::scrivi_file(dir_ / "roaming", "");
  salva_vista_mappa(s, std::nullopt, 9);
  ASSERT_TRUE(s.messaggio.has_value());
  EXPECT_NE(s.messaggio->testo.find("(os error "), std::string::npos);
}

TEST_F(Impost, FileConErroreDiventaPredefinitiMaVieneConservato) {
  const fs::path file = cartella_config() / "impostazioni.json";
  // archivio_base is valid and comes before the bad sfondo, which tells all-or-nothing reading
  // apart from keeping the fields read before the error.
  const std::string rotto = "{\"archivio_base\": \"/arch\", \"sfondo\": \"swisstopocarta\"}";
  prova::scrivi_file(file, rotto);
  Impostazioni i = carica_impostazioni();
  EXPECT_EQ(i.archivio_base, "");  // all defaults, silently
  EXPECT_EQ(prova::leggi_tutto(file), rotto);   // nothing written at load

  // A default-built Esito stands for success. It is the save, not the load, that sets the
  // unreadable content aside: afterwards the .bak holds the old bytes and the main file parses
  // again.
  ASSERT_EQ(salva_impostazioni(i), piattaforma::Esito{});
  EXPECT_EQ(prova::leggi_tutto(cartella_config() / "impostazioni.json.bak"), rotto);
  EXPECT_TRUE(json::value(leggi_impostazioni(prova::leggi_tutto(file))));
}

TEST_F(Impost, FileIllegibileDettoAllAvvio) {
  const fs::path file = cartella_config() / "impostazioni.json";
  const fs::path bak = cartella_config() / "impostazioni.json.bak";
  std::optional<std::string> avviso;
  // Missing, or fine: nothing to say.
  EXPECT_EQ(carica_impostazioni(&avviso).titolo, "Mappa lavori Vadora");
  EXPECT_FALSE(avviso.has_value());
  prova::scrivi_file(file, "{\"titolo\": \"Studio\"}");
  EXPECT_EQ(carica_impostazioni(&avviso).titolo, "Studio");
  EXPECT_FALSE(avviso.has_value());

  // The byte 0xFF cannot occur in UTF-8; that error carries no line or column, unlike the two
  // parse errors.
  const struct {
    std::string contenuto;
    std::string errore;
  } casi[] = {
      {"{", "EOF while parsing an object at line 1 column 1"},
      {"{\"sfondo\": \"swisstopocarta\"}",
       "unknown variant `swisstopocarta`, expected one of `SwisstopoCarta`, `SwisstopoGrigia`, "
       "`SwisstopoFoto`, `OpenStreetMap` at line 1 column 27"},
      {"{\"titolo\": \"\xff\"}", "stream did not contain valid UTF-8"},
  };
  for (const auto& c : casi) {
    prova::scrivi_file(file, c.contenuto);
    // Without the reset, the message of the previous case would satisfy the check even if this
    // load said nothing.
    avviso.reset();
    const Impostazioni i = carica_impostazioni(&avviso);
    EXPECT_EQ(scrivi_impostazioni(i), scrivi_impostazioni(impostazioni_predefinite()));
    ASSERT_TRUE(avviso.has_value()) << c.contenuto;
    // The expected text comes from the message function itself, so this checks the reason and the
    // backup path; the full wording is pinned once after the loop.
    EXPECT_EQ(*avviso, testo_impostazioni_perse(c.errore, bak));
    EXPECT_EQ(prova::leggi_tutto(file), c.contenuto);  // nothing written at load
  }
  EXPECT_EQ(testo_impostazioni_perse("EOF while parsing a value at line 1 column 0", bak),
            "Impossibile leggere le impostazioni (EOF while parsing a value at line 1 column 0): "
            "sono in uso le impostazioni predefinite. Il file precedente viene conservato come " +
                bak.string() + ".");

  // A read error carries the system's text.
  fs::remove(file);
  // A folder under the file's name makes the read fail although the path exists, which must not
  // pass for a missing file.
  fs::create_directories(file);
  avviso.reset();
  carica_impostazioni(&avviso);
  ASSERT_TRUE(avviso.has_value());
#ifdef _WIN32
  // The system's text is in the system's language: there only its number is checked.
  EXPECT_EQ(avviso->rfind("Impossibile leggere le impostazioni (", 0), 0u) << *avviso;
  // The first closing parenthesis ends the system's text, the second ends the reason inside the
  // message.
  EXPECT_NE(avviso->find(" (os error 5)): sono in uso le impostazioni predefinite."), std::string::npos) << *avviso;
#else
  EXPECT_EQ(*avviso, testo_impostazioni_perse("Is a directory (os error 21)", bak));
#endif
}

class Migrazione : public CartelleNoteProva {
 protected:
  // A path inside a JSON string: Windows' backslashes escaped.
  static std::string in_json(const fs::path& p) {
    // Only backslashes are doubled, so C:\a becomes C:\\a; a path containing quotes would need
    // more.
    std::string r;
    for (char c : p.string()) {
      if (c == '\\') r += '\\';
      r += c;
    }
    return r;
  }
  // Spelled out instead of asking cartella_legacy(), so it stays usable after a test has taken the
  // known folders away.
  fs::path legacy() const { return dir_ / "roaming" / "Norvalta" / "VadoraLavori" / "config"; }
};

TEST_F(Migrazione, PrimoAvvioCopiaEntrambiEDirottaIlFileDati) {
  const std::string lavori_legacy = "{\"lavori\":[{\"id\":1,\"nome\":\"vecchio\"}]}";
  prova::scrivi_file(legacy() / "lavori.json", lavori_legacy);
  // file_dati names the legacy data file itself, the case in which the setting must be redirected
  // to the copy.
  prova::scrivi_file(legacy() / "impostazioni.json",
         "{\"titolo\": \"Vecchio\", \"file_dati\": \"" + in_json(legacy() / "lavori.json") + "\"}");
  Impostazioni i = carica_impostazioni();
  EXPECT_EQ(i.titolo, "Vecchio");
  EXPECT_EQ(i.file_dati, (cartella_config() / "lavori.json").string());
  EXPECT_EQ(prova::leggi_tutto(cartella_config() / "lavori.json"), lavori_legacy);
  EXPECT_TRUE(fs::exists(legacy() / "impostazioni.json"));  // left as it was
  EXPECT_TRUE(fs::exists(legacy() / "lavori.json"));

  // Later starts do not look at the legacy folder any more.
  prova::scrivi_file(legacy() / "impostazioni.json", "{\"titolo\": \"Ancora\"}");
  EXPECT_EQ(carica_impostazioni().titolo, "Vecchio");
}

TEST_F(Migrazione, FileDatiLegacyConAltriSeparatori) {
  // Written on Windows: the same path with "\\" before the file name, or doubled and
  // trailing separators, is still the legacy data file.
  const std::string l = legacy().string();
  // On Linux a backslash is an ordinary file name character, so comparing plain fs::path values
  // would not recognise the first spelling there.
  for (const std::string& file_dati : {l + "\\lavori.json", l + "//lavori.json", l + "/./lavori.json"}) {
    // Settings copied in the previous round would stop the migration and leave the remaining
    // spellings untested.
    fs::remove_all(dir_ / "roaming" / "VadoraLavori");
    prova::scrivi_file(legacy() / "lavori.json", "{}");
    std::string json;
    for (char c : file_dati) {
      if (c == '\\') json += '\\';
      json += c;
    }
    prova::scrivi_file(legacy() / "impostazioni.json", "{\"file_dati\": \"" + json + "\"}");
    EXPECT_EQ(carica_impostazioni().file_dati, (cartella_config() / "lavori.json").string()) << file_dati;
  }
}

TEST_F(Migrazione, ImpostazioniCancellateMaLavoriNuoviRestano) {
  prova::scrivi_file(legacy() / "lavori.json", "{\"lavori\":[]}");
  prova::scrivi_file(legacy() / "impostazioni.json", "{\"titolo\": \"Legacy\", \"file_dati\": \"/altrove/l.json\"}");
  // The two files are decided separately: missing settings are brought over, but an existing data
  // file is not overwritten. The content is just a marker, not JSON.
  prova::scrivi_file(cartella_config() / "lavori.json", "nuovi");
  Impostazioni i = carica_impostazioni();
  EXPECT_EQ(i.titolo, "Legacy");
  EXPECT_EQ(i.file_dati, "/altrove/l.json");  // not the legacy data file: kept
  EXPECT_EQ(prova::leggi_tutto(cartella_config() / "lavori.json"), "nuovi");
}

TEST_F(Migrazione, SenzaLegacyOSenzaCartelleNote) {
  prova::scrivi_file(legacy() / "lavori.json", "{}");
  // A legacy data file alone does not start the migration, and the target folder is not even
  // created.
  migra_impostazioni_legacy(cartella_config());  // no legacy settings: nothing
  EXPECT_FALSE(fs::exists(cartella_config()));

  prova::scrivi_file(legacy() / "impostazioni.json", "{}");
  migra_impostazioni_legacy(legacy());  // same folder: nothing
  piattaforma::sostituisci_cartelle_note(std::nullopt, dir_ / "locali");
  migra_impostazioni_legacy(cartella_config());
  EXPECT_FALSE(fs::exists(cartella_config()));
}

}  // namespace

namespace {

#ifndef _WIN32
// The real lookup of the known folders, in a temporary HOME without XDG variables (the
// XDG rules are Linux's; Windows asks the system for its known folders).
class CasaTemporanea : public CartelleNoteProva {
 protected:
  // The base set-up runs first because HOME is pointed at dir_ below; the substituted folders are
  // then dropped so that the environment decides.
  void SetUp() override {
    CartelleNoteProva::SetUp();
    piattaforma::ripristina_cartelle_note();
    for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
      const char* x = std::getenv(v);
      // The value is copied into a string because the pointer from getenv may not survive the
      // setenv calls below. An unset variable is stored as empty, distinct from one set to "".
      salvate_.emplace_back(v, x ? std::optional<std::string>(x) : std::nullopt);
    }
    setenv("HOME", dir_.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_CACHE_HOME");
  }
  void TearDown() override {
    for (auto& [k, v] : salvate_) {
      if (v) {
        setenv(k.c_str(), v->c_str(), 1);
      } else {
        // A variable that was unset must be removed again; the environment belongs to the whole
        // process and later tests would see the change.
        unsetenv(k.c_str());
      }
    }
    CartelleNoteProva::TearDown();
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> salvate_;
};

TEST_F(CasaTemporanea, MigrazioneNelleCartelleXdg) {
  const fs::path legacy = dir_ / ".config" / "Norvalta" / "VadoraLavori" / "config";
  const fs::path nuova = dir_ / ".config" / "VadoraLavori" / "config";
  prova::scrivi_file(legacy / "lavori.json", "{\"lavori\":[]}");
  prova::scrivi_file(legacy / "impostazioni.json",
         "{\"archivio_base\": \"/arch\", \"file_dati\": \"" + (legacy / "lavori.json").string() + "\"}");
  EXPECT_EQ(cartella_impostazioni(), nuova);
  // With the XDG variables unset, settings go below .config and the cache below .cache in HOME.
  EXPECT_EQ(cartella_cache_tiles(), dir_ / ".cache" / "VadoraLavori" / "cache" / "tiles");
  const Impostazioni i = carica_impostazioni();
  EXPECT_EQ(i.archivio_base, "/arch");
  EXPECT_EQ(i.file_dati, (nuova / "lavori.json").string());
  EXPECT_TRUE(fs::exists(nuova / "lavori.json"));
}
#endif

}  // namespace
