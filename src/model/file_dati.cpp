#include "model/file_dati.h"

#include "testo/utf8.h"

namespace fs = std::filesystem;

namespace model {

namespace {

fs::path percorso_dati(const StatoDati& s) {
  return piattaforma::percorso_da_testo(s.impostazioni.file_dati);
}

void mostra(StatoDati& s, std::string testo) {
  s.messaggio = DialogoMessaggio{std::move(testo), std::nullopt};
}

}  // namespace

fs::path percorso_temporaneo(const fs::path& destinazione) {
  fs::path t = destinazione;
  t.replace_extension(".json.tmp");
  return t;
}

std::optional<OraFile> data_modifica(const fs::path& percorso) {
  return piattaforma::ora_modifica(percorso);
}

std::optional<piattaforma::IdentitaFile> identita_dati(const fs::path& percorso) {
  const piattaforma::Sonda s = piattaforma::sonda_file(percorso);
  if (const auto* identita = std::get_if<piattaforma::IdentitaFile>(&s)) return *identita;
  return std::nullopt;
}

piattaforma::Esito salva_testo(const fs::path& percorso, std::string_view testo,
                                piattaforma::IdentitaFile* scritto) {
  const fs::path cartella = percorso.parent_path();
  if (!cartella.empty()) {
    if (auto e = piattaforma::crea_cartelle(cartella); e.fallito()) return e;
  }
  if (auto e = piattaforma::scrivi_atomico(percorso, testo, scritto, percorso_temporaneo(percorso)); e.fallito()) {
    return piattaforma::Esito::errore("Salvataggio fallito: " + e.messaggio());
  }
  return {};
}

piattaforma::Esito salva_archivio(const fs::path& percorso, const Archivio& archivio,
                                   piattaforma::IdentitaFile* scritto) {
  return salva_testo(percorso, scrivi_archivio(archivio), scritto);
}

void carica_archivio(StatoDati& s) {
  // Counted whatever the outcome: a failed first load still gives the default categories.
  ++s.revisione_archivio;
  const fs::path p = percorso_dati(s);
  const piattaforma::Lettura l = piattaforma::leggi_file(p);
  std::optional<std::string> errore;
  if (std::holds_alternative<piattaforma::FileAssente>(l)) {
    s.archivio = Archivio{};
    normalizza_archivio(s.archivio);
    s.mtime_dati = identita_dati(p);
    s.file_dati_non_caricato = false;
    return;
  }
  const auto* letto = std::get_if<piattaforma::FileLetto>(&l);
  if (!letto) {
    errore = "Impossibile leggere " + s.impostazioni.file_dati + ": " + std::get<piattaforma::ErroreFile>(l).testo;
  } else if (!testo::utf8_valido(letto->contenuto)) {
    errore = "Impossibile leggere " + s.impostazioni.file_dati +
             ": stream did not contain valid UTF-8";
  } else {
    json::Result<Archivio> r = leggi_archivio(letto->contenuto);
    if (Archivio* a = json::value(r)) {
      normalizza_archivio(*a);
      s.archivio = std::move(*a);
      // The version read, not whatever the path names a moment later.
      s.mtime_dati = letto->identita;
      s.file_dati_non_caricato = false;
      return;
    }
    errore = "File dati non valido: " + json::error(r);
  }
  mostra(s, std::move(*errore));
  s.file_dati_non_caricato = true;
  if (s.archivio.categorie.empty()) {
    s.archivio = Archivio{};
    normalizza_archivio(s.archivio);
  }
}

bool file_dati_cambiato(const StatoDati& s) { return identita_dati(percorso_dati(s)) != s.mtime_dati; }

bool ricarica_se_cambiato(StatoDati& s) {
  const auto ora = identita_dati(percorso_dati(s));
  if (!ora || ora == s.mtime_dati) return false;
  carica_archivio(s);
  return true;
}

bool salva_con_ricarica(StatoDati& s, const std::function<void(Archivio&)>& modifica) {
  // The change reaches the archive in memory even when it cannot be written.
  ++s.revisione_archivio;
  const fs::path p = percorso_dati(s);
  const piattaforma::Sonda sonda = piattaforma::sonda_file(p);
  if (const auto* errore = std::get_if<piattaforma::ErroreFile>(&sonda)) {
    // Only "not found" means the file is gone; a link loop or an unreachable share may
    // hide a file that must not be replaced.
    modifica(s.archivio);
    mostra(s, "Impossibile leggere " + s.impostazioni.file_dati + ": " + errore->testo + "\n" +
                  TESTO_MODIFICA_NON_SALVATA);
    return false;
  }
  // A file that vanished (a share briefly away, a sync tool) is not reloaded as an empty
  // archive: the archive in memory is written whole and recreates it.
  const auto* identita = std::get_if<piattaforma::IdentitaFile>(&sonda);
  if (identita && (*identita != s.mtime_dati || s.file_dati_non_caricato)) {
    carica_archivio(s);
    if (s.file_dati_non_caricato) {
      modifica(s.archivio);
      s.messaggio->testo += "\n";
      s.messaggio->testo += TESTO_MODIFICA_NON_SALVATA;
      return false;
    }
  }
  modifica(s.archivio);
  piattaforma::IdentitaFile scritto;
  if (auto e = salva_archivio(p, s.archivio, &scritto); e.fallito()) {
    mostra(s, std::move(e).messaggio());
    return false;
  }
  s.mtime_dati = scritto;
  s.file_dati_non_caricato = false;
  return true;
}

void apri_file_dati(StatoDati& s, std::string_view percorso) {
  s.impostazioni.file_dati = testo::utf8_sostituito(percorso);
  carica_archivio(s);
}

void sposta_file_dati(StatoDati& s, std::string_view percorso) {
  const fs::path vecchio = percorso_dati(s);
  s.impostazioni.file_dati = testo::utf8_sostituito(percorso);
  const fs::path p = percorso_dati(s);
  std::error_code ec;
  piattaforma::IdentitaFile scritto;
  if (s.file_dati_non_caricato && fs::equivalent(vecchio, p, ec)) {
    // Moving onto the very file that could not be read would overwrite it.
    mostra(s, TESTO_MODIFICA_NON_SALVATA);
  } else if (auto e = salva_archivio(p, s.archivio, &scritto); e.fallito()) {
    mostra(s, std::move(e).messaggio());
  } else {
    s.file_dati_non_caricato = false;
    s.mtime_dati = scritto;
    return;
  }
  s.mtime_dati = identita_dati(p);
}

}  // namespace model
