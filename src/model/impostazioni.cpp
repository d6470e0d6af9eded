/*
 * Loads, migrates and saves the settings record, and turns the map background into its JSON name
 * and back. At start-up the legacy files are copied over when the settings file is not found, then
 * the file is parsed, and the defaults stand in when that fails. A save runs the same file reader
 * first, to decide whether the file about to be replaced must be set aside. The record lives in
 * the shared state, so a map view is stored there before it reaches the disk. Paths are kept in
 * the record as text and converted at the edges.
 */
#include "model/impostazioni.h"

#include <array>

#include "model/percorsi.h"

#include "model/file_dati.h"
#include "model/stato_dati.h"
#include "piattaforma/cartelle.h"
#include "piattaforma/file.h"
#include "testo/utf8.h"

namespace fs = std::filesystem;

namespace model {

namespace {

// The order must match the numbers of Sfondo: nome_sfondo indexes this table with the enum value,
// and sfondo_da_nome casts an index back. A new enumerator needs its name here at the same
// position.
constexpr std::array<std::string_view, 4> kNomiSfondo = {"SwisstopoCarta", "SwisstopoGrigia",
                                                         "SwisstopoFoto", "OpenStreetMap"};

// Both known folders, or none: the per-user folders are used only when both are found.
std::optional<std::pair<fs::path, fs::path>> cartelle_note() {
  auto roaming = piattaforma::cartella_dati_roaming();
  auto locale = piattaforma::cartella_dati_locali();
  if (!roaming || !locale) return std::nullopt;
  return std::make_pair(*roaming, *locale);
}

}  // namespace

std::string_view nome_sfondo(Sfondo s) { return kNomiSfondo[static_cast<std::size_t>(s)]; }

std::optional<Sfondo> sfondo_da_nome(std::string_view nome) {
  for (std::size_t i = 0; i < kNomiSfondo.size(); ++i) {
    if (kNomiSfondo[i] == nome) return static_cast<Sfondo>(i);
  }
  return std::nullopt;
}

std::string errore_variante_sfondo(std::string_view nome) {
  std::string t = "unknown variant `";
  t += nome;
  t += "`, expected one of ";
  for (std::size_t i = 0; i < kNomiSfondo.size(); ++i) {
    if (i) t += ", ";
    t += '`';
    t += kNomiSfondo[i];
    t += '`';
  }
  return t;
}

fs::path cartella_impostazioni() {
  if (auto c = cartelle_note()) return c->first / "VadoraLavori" / "config";
  // A relative fallback, so the settings then follow the process's working directory.
  return ".";
}

fs::path cartella_cache_tiles() {
  if (auto c = cartelle_note()) return c->second / "VadoraLavori" / "cache" / "tiles";
  return "tiles-cache";
}

std::optional<fs::path> cartella_legacy() {
  if (auto c = cartelle_note()) return c->first / "Norvalta" / "VadoraLavori" / "config";
  return std::nullopt;
}

Impostazioni impostazioni_predefinite() {
  Impostazioni i;
  i.file_dati = piattaforma::testo_da_percorso(cartella_impostazioni() / "lavori.json");
  return i;
}

json::Result<Impostazioni> leggi_impostazioni(std::string_view testo) {
  return json::read<Impostazioni>(testo);
}

std::string scrivi_impostazioni(const Impostazioni& i) { return json::write(i); }

namespace {

// The settings in the file, when it can be read and parsed; otherwise why not, in
// `errore` (left empty for a file that is not there).
std::optional<Impostazioni> leggi_file_impostazioni(const fs::path& p, std::string* errore = nullptr) {
  // The result is one of three cases: absent, read, or failed with a text. An absent file returns
  // before `errore` is touched, which is how carica_impostazioni tells a first start from a broken
  // file.
  const auto l = piattaforma::leggi_file(p);
  std::string e;
  if (std::holds_alternative<piattaforma::FileAssente>(l)) return std::nullopt;
  const auto* letto = std::get_if<piattaforma::FileLetto>(&l);
  if (!letto) {
    e = std::get<piattaforma::ErroreFile>(l).testo;
  } else if (!testo::utf8_valido(letto->contenuto)) {
    // Checked before parsing because the JSON reader passes bytes from 0x80 up through unexamined.
    e = "stream did not contain valid UTF-8";
  } else {
    auto r = leggi_impostazioni(letto->contenuto);
    if (Impostazioni* i = json::value(r)) return std::move(*i);
    e = json::error(r);
  }
  if (errore) *errore = std::move(e);
  return std::nullopt;
}

fs::path copia_di_sicurezza(const fs::path& file) {
  fs::path bak = file;
  // Appends to the whole name instead of replacing the extension, giving "impostazioni.json.bak".
  bak += ".bak";
  return bak;
}

bool metadati_leggibili(const fs::path& p) {
  // With the error code no exception is thrown; a missing file and one whose status cannot be had
  // both give false.
  std::error_code ec;
  const auto st = fs::status(p, ec);
  return !ec && fs::exists(st);
}

}  // namespace

piattaforma::Esito salva_impostazioni(const Impostazioni& i) {
  const fs::path cartella = cartella_impostazioni();
  if (auto e = piattaforma::crea_cartelle(cartella); e.fallito()) return e;
  const fs::path file = cartella / "impostazioni.json";
  const auto l = piattaforma::leggi_file(file);
  if (!std::holds_alternative<piattaforma::FileAssente>(l) && !leggi_file_impostazioni(file)) {
    // When this copy fails the save stops here, so the unreadable file stays in place and is not
    // replaced without a backup.
    if (auto e = piattaforma::copia_sostituendo(file, copia_di_sicurezza(file)); e.fallito()) {
      return piattaforma::Esito::errore("Salvataggio fallito: " + e.messaggio());
    }
  }
  return salva_testo(file, scrivi_impostazioni(i));
}

void salva_vista_mappa(StatoDati& s, std::optional<Coordinate> centro, double zoom) {
  const Coordinate c = centro.value_or(CENTRO_REGIONE);
  // The state keeps the new view even when the save below fails; only the message then tells of
  // it.
  s.impostazioni.ultima_lat = c.lat;
  s.impostazioni.ultima_lon = c.lon;
  s.impostazioni.ultimo_zoom = zoom;
  if (auto e = salva_impostazioni(s.impostazioni); e.fallito()) {
    s.messaggio = DialogoMessaggio{std::move(e).messaggio(), std::nullopt};
  }
}

void migra_impostazioni_legacy(const fs::path& cartella) {
  const auto legacy = cartella_legacy();
  if (!legacy) return;
  // With both folders the same, the copies below would put each file onto itself.
  if (stesso_percorso(piattaforma::testo_da_percorso(*legacy), piattaforma::testo_da_percorso(cartella))) {
    return;
  }
  const fs::path vecchie = *legacy / "impostazioni.json";
  if (!metadati_leggibili(vecchie)) return;
  (void)piattaforma::crea_cartelle(cartella);
  const fs::path nuove = cartella / "impostazioni.json";
  (void)piattaforma::copia_sostituendo(vecchie, nuove);
  const fs::path lavori = cartella / "lavori.json";
  // An error while probing counts as "may exist": the jobs file is copied only when the target is
  // known to be absent, so jobs already there are not replaced.
  std::error_code ec;
  if (!fs::exists(lavori, ec) && !ec) {
    (void)piattaforma::copia_sostituendo(*legacy / "lavori.json", lavori);
  }
  // The copied settings may still name the legacy jobs file. Only that path is redirected to the
  // new folder; a data file the user chose elsewhere stays as it is.
  auto i = leggi_file_impostazioni(nuove);
  // Written on Windows, the legacy path may use either separator.
  if (i && stesso_percorso(i->file_dati, piattaforma::testo_da_percorso(*legacy / "lavori.json"))) {
    i->file_dati = piattaforma::testo_da_percorso(lavori);
    (void)salva_impostazioni(*i);
  }
}

std::string testo_impostazioni_perse(std::string_view errore, const fs::path& copia) {
  // The text names the backup before it exists: loading copies nothing, and salva_impostazioni
  // makes the copy at the next save.
  return "Impossibile leggere le impostazioni (" + std::string(errore) +
         "): sono in uso le impostazioni predefinite. Il file precedente viene conservato come " +
         piattaforma::testo_da_percorso(copia) + ".";
}

Impostazioni carica_impostazioni(std::optional<std::string>* avviso) {
  const fs::path cartella = cartella_impostazioni();
  const fs::path file = cartella / "impostazioni.json";
  // Must come before the read below, which then finds the migrated file.
  if (!metadati_leggibili(file)) migra_impostazioni_legacy(cartella);
  std::string errore;
  if (auto i = leggi_file_impostazioni(file, &errore)) return std::move(*i);
  // Without a word the user would see an empty map and lose the way to the shared data
  // file; the broken file is copied aside before it is first replaced.
  if (avviso && !errore.empty()) *avviso = testo_impostazioni_perse(errore, copia_di_sicurezza(file));
  return impostazioni_predefinite();
}

}  // namespace model

void json::Codec<model::Sfondo>::read(json::Reader& r, model::Sfondo& s) {
  // Two forms are accepted, "SwisstopoFoto" and {"SwisstopoFoto": null}. `s` is assigned only
  // after the whole form has been read, so a failure leaves it unchanged.
  constexpr std::string_view kIdentificatore = "variant identifier";
  const int c = r.peek();
  if (c == '"') {
    std::string nome;
    r.read_string(nome, kIdentificatore);
    auto v = model::sfondo_da_nome(nome);
    // fail throws, so `v` holds a value on the next line.
    if (!v) r.fail(model::errore_variante_sfondo(nome));
    s = *v;
    return;
  }
  if (c == '{') {
    // {"Name": null}, the other form of a variant without data.
    r.enter();
    r.advance();
    std::string nome;
    r.read_string(nome, kIdentificatore);
    auto v = model::sfondo_da_nome(nome);
    if (!v) r.fail(model::errore_variante_sfondo(nome));
    r.colon();
    if (!r.read_null()) r.invalid_type("unit");
    // Exactly one pair is allowed: a comma and a second name end in "expected value".
    const int fine = r.peek();
    if (fine == '}') {
      r.advance();
      r.leave();
      s = *v;
      return;
    }
    if (fine == -1) r.fail("EOF while parsing an object");
    r.fail("expected value");
  }
  if (c == -1) r.fail_peek("EOF while parsing a value");
  r.fail_peek("expected value");
}
