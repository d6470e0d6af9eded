/*
 * Asks the repository's server for its latest release and turns the reply into a single message
 * for the interface. Starting a check opens a channel and detaches a thread, which runs the check,
 * sends the message and asks for a repaint, while the receiving end goes back to the caller to be
 * polled. The check proper touches no application state: it maps an address and parameters to a
 * message, and expected failures come back as error texts.
 */
#include <thread>

#include "aggiornamenti/aggiornamenti.h"
#include "aggiornamenti/release_json.h"
#include "aggiornamenti/repository.h"
#include "aggiornamenti/versione_release.h"
#include "testo/utf8.h"

namespace aggiornamenti {

json::Result<ApiRelease> leggi_release(std::string_view testo) { return json::read<ApiRelease>(testo); }

namespace {

// Folds only A to Z, so the result does not depend on the locale, and the bytes of multi-byte
// UTF-8 characters are compared as they are.
bool uguale_ascii_senza_maiuscole(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto minuscola = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (minuscola(a[i]) != minuscola(b[i])) return false;
  }
  return true;
}

MessaggioAggiornamento errore(std::string testo) {
  return MessaggioAggiornamento{MessaggioAggiornamento::Errore{std::move(testo)}};
}

bool schema_https(std::string_view schema) { return uguale_ascii_senza_maiuscole(schema, "https"); }

}  // namespace

MessaggioAggiornamento controlla_release(std::string_view repository, const ParametriAggiornamento& parametri) {
  const auto indirizzi = indirizzi_repository(repository);
  if (!indirizzi.indirizzi) return errore(indirizzi.errore);
  const auto& ind = *indirizzi.indirizzi;

  auto agente = agente_http(parametri.scadenza_controllo);
  agente.file_ca = parametri.file_ca;
  // An https repository must not be left for plain http by a redirect.
  agente.solo_https = schema_https(ind.schema);
  // The cap on the body applies to the JSON reply alone; `agente` keeps its own setting for the
  // second request.
  auto con_limite = agente;
  con_limite.limite_corpo = LIMITE_RELEASE;

  const auto r = rete::leggi(ind.release, con_limite);
  // Only a missing reply ends here. An error that arrives together with a status goes through the
  // switch first, so that a 403 or 404 gets its own text; the later ok() test catches what is left
  // after a 200.
  if (!r.ok() && r.errore->tipo == rete::TipoErrore::NessunaRisposta)
    return errore("Server aggiornamenti non raggiungibile: " + r.errore->testo);

  switch (r.stato) {
    case 200:
      break;
    case 401:
    case 403:
      return errore("Il repository non è pubblico: l'app non può leggere le release.");
    case 404: {
      // A repository without releases answers 404 too: ask for the repository itself,
      // whose body is not needed.
      rete::Flusso solo_testa;
      // Returning false at the head stops the transfer before the body, so the outcome is judged
      // by the status and not by ok().
      solo_testa.testa = [](long) { return false; };
      const auto repo = rete::scarica(ind.repository, agente, solo_testa);
      if (repo.stato == 200) return MessaggioAggiornamento{MessaggioAggiornamento::NessunaRelease{}};
      return errore(
          "Repository non trovato o privato. Rendilo pubblico su Gitea (Impostazioni → togli «Rendi "
          "privato») e controlla l'indirizzo.");
    }
    default:
      return errore("Il server ha risposto con errore " + std::to_string(r.stato));
  }

  if (!r.ok()) return errore(r.errore->testo);
  if (!testo::utf8_valido(r.corpo)) return errore("la risposta non è testo UTF-8 valido");
  auto letta = leggi_release(r.corpo);
  const ApiRelease* letto = json::value(letta);
  if (!letto) return errore("Risposta non valida: " + json::error(letta));
  const ApiRelease& rel = *letto;

  const ApiAsset* eseguibile = nullptr;
  const ApiAsset* sha = nullptr;
  // The first match wins when names repeat or differ only in case. The pointers refer into
  // `letta`, which lives until the function returns.
  for (const auto& a : rel.assets) {
    if (!eseguibile && uguale_ascii_senza_maiuscole(a.name, NOME_ESEGUIBILE)) eseguibile = &a;
    if (!sha && uguale_ascii_senza_maiuscole(a.name, NOME_SHA256)) sha = &a;
  }
  if (!eseguibile)
    return errore("La release " + rel.tag_name + " non contiene «" + NOME_ESEGUIBILE + "»");

  InfoRelease info;
  // Every leading v goes: "v1.4.0" and "vV1.4.0" both give "1.4.0", and a tag of just "v" gives an
  // empty version.
  std::string_view tag = rel.tag_name;
  while (!tag.empty() && (tag.front() == 'v' || tag.front() == 'V')) tag.remove_prefix(1);
  info.versione = std::string(tag);
  info.descrizione = rel.body;
  info.pagina = rel.html_url;
  info.url_eseguibile = eseguibile->browser_download_url;
  // A missing checksum does not fail the check; the field stays empty and esegui_installazione
  // refuses the release later.
  if (sha) info.url_sha256 = sha->browser_download_url;
  info.dimensione = eseguibile->size;
  info.solo_https = agente.solo_https;

  if (versione_piu_recente_di(info.versione, parametri.versione_installata))
    return MessaggioAggiornamento{MessaggioAggiornamento::Disponibile{std::move(info)}};
  return MessaggioAggiornamento{MessaggioAggiornamento::Aggiornato{std::move(info.versione)}};
}

void verifica_aggiornamenti(std::string repository, CanaleAggiornamenti::Mittente mittente,
                            piattaforma::Ridisegno ridisegno, const ParametriAggiornamento& parametri) {
  mittente.invia(controlla_release(repository, parametri));
  ridisegno.ora();
}

void avvia_controllo_aggiornamenti(StatoAggiornamento& aggiornamento, RicevitoreAggiornamenti& ricevitore,
                                   const std::string& repo_aggiornamenti, bool manuale,
                                   piattaforma::Ridisegno ridisegno, const ParametriAggiornamento& parametri) {
  // A check or download in progress still needs its receiver, and starting again would replace it
  // and lose that thread's message.
  if (aggiornamento.e<StatoAggiornamento::Controllo>() || aggiornamento.e<StatoAggiornamento::Scaricamento>())
    return;
  auto [tx, rx] = CanaleAggiornamenti::nuovo();
  // std::thread copies or moves its arguments, which matters because the detached thread can
  // outlive the caller's strings and parameters.
  std::thread(verifica_aggiornamenti, repo_aggiornamenti, std::move(tx), std::move(ridisegno), parametri).detach();
  aggiornamento.v = StatoAggiornamento::Controllo{manuale};
  ricevitore = std::move(rx);
}

}  // namespace aggiornamenti
