/*
 * Downloads a release's executable beside the installed one, checks it and swaps it in by
 * renaming. The installed file is not touched until the size, the leading signature and the
 * SHA-256 digest have been checked; then it becomes .old and .new takes its name, with a rollback
 * when that second rename fails. The work runs on a detached thread that shares an atomic byte
 * counter with the interface and reports its end through a channel. The restart and the removal of
 * leftover files are separate steps for the caller to start.
 */
#include "aggiornamenti/installazione.h"

#include <fstream>
#include <thread>

#include "piattaforma/file.h"
#include "piattaforma/file_in_scrittura.h"
#include "piattaforma/processi.h"
#include "testo/utf8.h"

namespace fs = std::filesystem;

namespace aggiornamenti {

fs::path con_suffisso(const fs::path& p, std::string_view suffisso) {
  fs::path r = p;
  // Going through char8_t makes the suffix be read as UTF-8 and not in the platform's narrow
  // encoding. The += operator appends without a directory separator, unlike /=.
  r += fs::path(std::u8string(reinterpret_cast<const char8_t*>(suffisso.data()), suffisso.size()));
  return r;
}

// Taking the first word lets a line of digest and file name give just the digest. For "  AB12
// app" `inizio` is 2, the loop stops at 6 and the result is "ab12"; blank text gives nullopt. The
// length and the characters of the word are not examined, so other text comes back too and simply
// fails to match the digest later.
std::optional<std::string> hash_atteso(std::string_view riga) {
  std::size_t i = 0;
  std::size_t inizio = std::string_view::npos;
  while (i < riga.size()) {
    const std::size_t prima = i;
    const bool spazio = testo::spazio_unicode(testo::decodifica_utf8(riga, i));
    if (inizio == std::string_view::npos) {
      if (!spazio) inizio = prima;
    } else if (spazio) {
      // The decoder has already moved past the space, so the index returns to its first byte to
      // keep it out of the piece. Without a closing space the loop ends at the end of the text.
      i = prima;
      break;
    }
  }
  if (inizio == std::string_view::npos) return std::nullopt;
  std::string pezzo(riga.substr(inizio, i - inizio));
  // Only ASCII letters can take part in a hexadecimal digest.
  for (char& c : pezzo)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return pezzo;
}

std::optional<std::string> leggi_firma(const fs::path& p, std::size_t n) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return std::nullopt;
  std::string s(n, '\0');
  f.read(s.data(), static_cast<std::streamsize>(n));
  // A read past the end leaves the number of bytes obtained in gcount, which tells a short file
  // from a complete read.
  if (static_cast<std::size_t>(f.gcount()) != n) return std::nullopt;
  return s;
}

namespace {

using Installazione = MessaggioAggiornamento::Installazione;

// The system does not say why the executable's path cannot be had.
const char* const TESTO_SENZA_ESEGUIBILE = "Percorso dell'eseguibile non disponibile";

Installazione fallita(std::string testo) { return MessaggioAggiornamento::InstallazioneFallita{std::move(testo)}; }

// Removes the .new file and hands back the text.
Installazione scarta_e_fallisci(const fs::path& nuovo, std::string testo) {
  (void)piattaforma::rimuovi_file(nuovo);
  return fallita(std::move(testo));
}

Installazione errore_sostituzione(const fs::path& nuovo, const std::string& errore) {
  return scarta_e_fallisci(nuovo, "Impossibile sostituire l'eseguibile: " + errore);
}

// Install and clean-up both get the path here, so an override in the parameters applies to both
// alike.
std::optional<fs::path> percorso_eseguibile(const ParametriAggiornamento& parametri) {
  return parametri.eseguibile ? parametri.eseguibile() : piattaforma::percorso_eseguibile();
}

std::string cartella_di(const fs::path& eseguibile) {
  // A bare file name has no parent, and is then shown itself instead of an empty text.
  const fs::path c = eseguibile.parent_path();
  return piattaforma::testo_da_percorso(c.empty() ? eseguibile : c);
}

}  // namespace

Installazione esegui_installazione(const InfoRelease& release, std::atomic<std::uint64_t>& progresso,
                                   const ParametriAggiornamento& parametri) {
  const auto ep = percorso_eseguibile(parametri);
  if (!ep) return fallita(TESTO_SENZA_ESEGUIBILE);
  const fs::path eseguibile = *ep;
  // Both names lie in the executable's own directory, so the swap can be done with renames inside
  // one file system.
  const fs::path nuovo = con_suffisso(eseguibile, ".new");
  const fs::path vecchio = con_suffisso(eseguibile, ".old");

  auto agente = agente_http(parametri.scadenza_download);
  agente.file_ca = parametri.file_ca;
  agente.solo_https = release.solo_https;

  // The download: the .new file is created only once the reply's head says 200, and the
  // digest is computed on the same pieces that go to the disk.
  piattaforma::FileInScrittura file;
  Sha256 digest;
  std::uint64_t totale = 0;
  bool creato = false;
  bool da_scartare = false;
  // Set by a callback just before it returns false; it takes precedence over the transport's error
  // text below.
  std::optional<std::string> errore_proprio;
  // A size of 0 means that none was published, and the parameter's cap then bounds the download
  // instead.
  const std::uint64_t limite = release.dimensione ? release.dimensione : parametri.limite_senza_dimensione;

  rete::Flusso flusso;
  flusso.dimensione_pezzo = BUFFER_DOWNLOAD;
  flusso.testa = [&](long stato) {
    if (stato != 200) {
      errore_proprio = "Download non riuscito (errore " + std::to_string(stato) + ")";
      return false;
    }
    if (auto e = file.crea(nuovo); e.fallito()) {
      errore_proprio = "Non posso scrivere nella cartella dell'app (" + cartella_di(eseguibile) + "): " + e.messaggio();
      return false;
    }
    creato = true;
    return true;
  };
  flusso.pezzo = [&](const char* dati, std::size_t n) {
    // Comparing with the room left avoids an overflow in totale + n, and std::min keeps the
    // subtraction from wrapping. With a limit of 1000 and 900 bytes received, a piece of 100
    // passes and one of 101 is refused before any of it is written.
    if (n > limite - std::min(limite, totale)) {
      // Beyond the published size, or beyond the cap when no size is published.
      totale += n;
      da_scartare = true;
      errore_proprio = release.dimensione
                           ? "Download incompleto (" + std::to_string(totale) + " di " +
                                 std::to_string(release.dimensione) + " byte)"
                           : "Download interrotto: il file supera " + std::to_string(limite) + " byte";
      return false;
    }
    if (auto e = file.scrivi(dati, n); e.fallito()) {
      errore_proprio = e.messaggio();
      return false;
    }
    // Reached only after a successful write, so the digest and the total cover the same bytes as
    // the file.
    digest.aggiungi(dati, n);
    totale += n;
    // Relaxed order is enough because the counter is only displayed; the result itself travels
    // through the channel.
    progresso.store(totale, std::memory_order_relaxed);
    return true;
  };

  const auto esito = rete::scarica(release.url_eseguibile, agente, flusso);
  if (!esito.ok()) {
    std::string testo;
    if (errore_proprio) {
      testo = *errore_proprio;
    } else if (esito.errore->tipo == rete::TipoErrore::NessunaRisposta) {
      testo = "Download non riuscito: " + esito.errore->testo;
    } else {
      testo = "Download interrotto: " + esito.errore->testo;
    }
    // Closed before the possible removal, since Windows can refuse to delete a file that is still
    // open.
    file.chiudi();
    if (da_scartare) return scarta_e_fallisci(nuovo, testo);
    return fallita(testo);  // a partly written .new file stays until the next start
  }
  // The steps below need a .new file that was really created.
  if (!creato) return fallita("Download non riuscito (errore " + std::to_string(esito.stato) + ")");

  // Flushed before the swap, so that a power loss soon afterwards is less likely to leave the
  // executable's name on data that never reached the disk.
  if (auto e = file.sincronizza(); e.fallito()) return fallita(e.messaggio());
  file.chiudi();

  // Catches a body that ended early; one that was too long has already been stopped in the
  // callback.
  if (release.dimensione != 0 && release.dimensione != totale)
    return scarta_e_fallisci(nuovo, "Download incompleto (" + std::to_string(totale) + " di " +
                                        std::to_string(release.dimensione) + " byte)");

  // A cheap test made before the checksum is requested: a web page sent with status 200 in place
  // of the program ends here.
  const auto firma = leggi_firma(nuovo, FIRMA_ESEGUIBILE.size());
  if (!firma || *firma != FIRMA_ESEGUIBILE) return scarta_e_fallisci(nuovo, TESTO_NON_ESEGUIBILE);

  // A release without a checksum cannot be verified and is not installed.
  const char* illeggibile = "Impossibile leggere il file .sha256 della release";
  if (!release.url_sha256) return scarta_e_fallisci(nuovo, illeggibile);
  auto agente_sha = agente;
  agente_sha.limite_corpo = LIMITE_SHA256;
  const auto sha = rete::leggi(*release.url_sha256, agente_sha);
  // Whatever body comes back, with any status, is the checksum text.
  if (!sha.ok() || !testo::utf8_valido(sha.corpo)) return scarta_e_fallisci(nuovo, illeggibile);
  const auto atteso = hash_atteso(sha.corpo);
  if (!atteso) return scarta_e_fallisci(nuovo, illeggibile);
  // `atteso` was lower-cased and this is a plain text comparison, so the computed digest has to be
  // written in lower case too.
  if (sha256_esadecimale(digest.fine()) != *atteso)
    return scarta_e_fallisci(nuovo, "Verifica SHA-256 fallita: il file scaricato è diverso da quello pubblicato");

#ifndef _WIN32
  // The permission is added before the swap, so the file is ready to run when it takes the
  // executable's name.
  if (auto e = piattaforma::rendi_eseguibile(nuovo); e.fallito()) return scarta_e_fallisci(nuovo, e.messaggio());
#endif

  const auto rinomina = parametri.rinomina ? parametri.rinomina : piattaforma::rinomina_sostituendo;
  const auto copia = parametri.copia ? parametri.copia : piattaforma::copia_sostituendo;
  (void)piattaforma::rimuovi_file(vecchio);
  // A running program can usually be renamed where it could not be overwritten. If this fails the
  // installed file is still in its place, and only .new has to be removed.
  if (auto e = rinomina(eseguibile, vecchio); e.fallito()) return errore_sostituzione(nuovo, e.messaggio());
  // Between the two renames no file has the executable's name, so a failure here must bring the
  // previous version back. The .new file is left for the clean-up.
  if (auto e = rinomina(nuovo, eseguibile); e.fallito()) {
    std::string testo = "Impossibile installare la nuova versione: " + e.messaggio();
    if (rinomina(vecchio, eseguibile).fallito()) {
      // The executable's name would stay free: put a copy of the previous version there,
      // and say where the previous version is when even that fails.
      if (copia(vecchio, eseguibile).fallito())
        testo += ". La versione precedente è in " + piattaforma::testo_da_percorso(vecchio);
    }
    return fallita(testo);
  }
  return MessaggioAggiornamento::Installato{eseguibile};
}

void installa_aggiornamento(CanaleAggiornamenti::Mittente mittente, InfoRelease release, Progresso progresso,
                            piattaforma::Ridisegno ridisegno, const ParametriAggiornamento& parametri) {
  auto esito = esegui_installazione(release, *progresso, parametri);
  mittente.invia(MessaggioAggiornamento{std::move(esito)});
  ridisegno.ora();
}

void avvia_installazione(StatoAggiornamento& aggiornamento, RicevitoreAggiornamenti& ricevitore,
                         const InfoRelease& release, piattaforma::Ridisegno ridisegno,
                         const ParametriAggiornamento& parametri) {
  // Owned jointly by the thread and the Scaricamento state, so the counter stays valid whichever
  // lets go first.
  auto progresso = std::make_shared<std::atomic<std::uint64_t>>(0);
  auto [tx, rx] = CanaleAggiornamenti::nuovo();
  std::thread(installa_aggiornamento, std::move(tx), release, progresso, std::move(ridisegno),
              parametri)
      .detach();
  aggiornamento.v = StatoAggiornamento::Scaricamento{release, progresso};
  ricevitore = std::move(rx);
}

piattaforma::Esito avvia_nuova_versione(const fs::path& percorso) {
  if (auto e = piattaforma::avvia_processo({piattaforma::testo_da_percorso(percorso)}); e.fallito())
    return piattaforma::Esito::errore("Impossibile avviare la nuova versione: " + e.messaggio());
  return {};
}

void riavvia_applicazione(StatoAggiornamento& aggiornamento, const fs::path& percorso,
                          const std::function<void()>& salva_vista_mappa, piattaforma::ServiziUi& servizi) {
  // Its outcome does not stop the restart.
  if (salva_vista_mappa) salva_vista_mappa();
  // The window closes only after the new process has started; otherwise the user would be left
  // without a running program.
  if (auto e = avvia_nuova_versione(percorso); e.fallito()) {
    aggiornamento.v = StatoAggiornamento::Fallito{std::move(e).messaggio()};
    return;
  }
  servizi.chiudi_finestra();
}

void rimuovi_residui_aggiornamento(const std::filesystem::path& eseguibile) {
  // Must not run during an install, because it would remove the .new file being written and the
  // .old file needed for the rollback.
  for (const char* suffisso : {".old", ".new"}) (void)piattaforma::rimuovi_file(con_suffisso(eseguibile, suffisso));
}

void pulisci_residui_aggiornamento(const ParametriAggiornamento& parametri) {
  if (const auto ep = percorso_eseguibile(parametri)) rimuovi_residui_aggiornamento(*ep);
}

}  // namespace aggiornamenti
