/*
 * Performs one blocking GET with libcurl and turns the outcome into an Esito. During
 * curl_easy_perform, su_intestazione follows the reply heads and picks out the final one, and
 * su_dati collects the body or hands it to the caller's callback. Both work on a Trasferimento
 * that esegui keeps on its stack and reads afterwards to tell the kinds of failure apart. leggi
 * and scarica differ only in whether they pass a Flusso.
 */
#include "rete/http.h"

#include "rete/curl.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

namespace rete {
namespace {

// What the callbacks leave for esegui. libcurl reports a callback's refusal as a plain transfer
// error, so oltre_limite and fermato keep the real reason.
struct Trasferimento {
  const Opzioni* opzioni = nullptr;
  const Flusso* flusso = nullptr;  // null: collect into `corpo`
  std::string corpo;
  std::uint64_t ricevuti = 0;
  long stato_blocco = 0;       // status of the head being read
  bool blocco_con_location = false;
  long stato_finale = 0;
  bool testa_data = false;     // the final head was handed to `testa`
  bool testa_arrivata = false; // any final head was seen
  bool oltre_limite = false;
  bool fermato = false;
};

// `prefisso` must be in lower case, since only `riga` is folded.
bool inizia_con_senza_maiuscole(std::string_view riga, std::string_view prefisso) {
  if (riga.size() < prefisso.size()) return false;
  for (std::size_t i = 0; i < prefisso.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(riga[i])) != prefisso[i]) return false;
  return true;
}

// Called with the final status once its head is complete; false stops the exchange.
bool consegna_testa(Trasferimento& t, long stato) {
  // su_intestazione, su_dati and esegui can all get here; this flag keeps `testa` to a single run.
  if (t.testa_data) return true;
  t.testa_data = true;
  t.testa_arrivata = true;
  t.stato_finale = stato;
  if (t.flusso && t.flusso->testa && !t.flusso->testa(stato)) {
    t.fermato = true;
    return false;
  }
  return true;
}

std::size_t su_intestazione(char* buf, std::size_t size, std::size_t n, void* user) {
  auto& t = *static_cast<Trasferimento*>(user);
  const std::size_t len = size * n;
  std::string_view riga(buf, len);
  if (inizia_con_senza_maiuscole(riga, "http/")) {
    // A new head: redirects and interim replies each bring one.
    t.blocco_con_location = false;
    t.stato_blocco = 0;
    auto sp = riga.find(' ');
    // Needs three characters after the space: in "HTTP/1.1 404 Not Found" the space is at 8 and
    // the digits at 9 to 11. Without three digits the status stays 0.
    if (sp != std::string_view::npos && riga.size() >= sp + 4) {
      long v = 0;
      bool cifre = true;
      for (std::size_t i = sp + 1; i < sp + 4; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(riga[i]))) cifre = false;
        v = v * 10 + (riga[i] - '0');
      }
      if (cifre) t.stato_blocco = v;
    }
  } else if (inizia_con_senza_maiuscole(riga, "location:")) {
    t.blocco_con_location = true;
  } else if (riga == "\r\n" || riga == "\n") {
    // The blank line ends a head. A 100 or a 301 with Location is passed over, as another head
    // follows; a 304, or a 3xx without Location, is final. Returning 0 makes libcurl abort.
    const long s = t.stato_blocco;
    const bool intermedia = s >= 100 && s < 200;
    const bool rinvio = s >= 300 && s < 400 && t.blocco_con_location;
    if (!intermedia && !rinvio && !consegna_testa(t, s)) return 0;
  }
  return len;
}

std::size_t su_dati(char* buf, std::size_t size, std::size_t n, void* user) {
  auto& t = *static_cast<Trasferimento*>(user);
  const std::size_t len = size * n;
  if (!t.testa_data && !consegna_testa(t, t.stato_blocco)) return 0;
  std::size_t da_tenere = len;
  if (t.opzioni->limite_corpo) {
    const std::uint64_t limite = *t.opzioni->limite_corpo;
    // With a limit of 100 and 90 received, a piece of 30 leaves room for 10: those are kept and
    // the exchange ends. A body of exactly 100 passes.
    const std::uint64_t spazio = t.ricevuti >= limite ? 0 : limite - t.ricevuti;
    if (len > spazio) {
      da_tenere = static_cast<std::size_t>(spazio);
      t.oltre_limite = true;
    }
  }
  t.ricevuti += da_tenere;
  if (t.flusso) {
    if (da_tenere > 0 && t.flusso->pezzo && !t.flusso->pezzo(buf, da_tenere)) {
      t.fermato = true;
      return 0;
    }
  } else {
    t.corpo.append(buf, da_tenere);
  }
  // Any count other than `len` makes libcurl end the transfer with a write error.
  return t.oltre_limite ? 0 : len;
}

Esito esegui(const std::string& url, const Opzioni& o, const Flusso* flusso) {
  inizializza_curl();
  Esito esito;
  CURL* c = curl_easy_init();
  if (!c) {
    esito.errore = Errore{TipoErrore::NessunaRisposta, "impossibile inizializzare il client HTTP"};
    return esito;
  }
  Trasferimento t;
  t.opzioni = &o;
  t.flusso = flusso;
  char errbuf[CURL_ERROR_SIZE];
  // Left empty, it shows later that libcurl wrote no message of its own.
  errbuf[0] = '\0';

  ImpostazioniHandle impostazioni;
  impostazioni.protocolli = o.solo_https ? "https" : "http,https";
  impostazioni.redirect_massimi = 10;
  if (o.file_ca) impostazioni.file_ca = o.file_ca->c_str();
  if (o.agente_utente) impostazioni.agente_utente = o.agente_utente->c_str();
  imposta_handle(c, impostazioni);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  if (o.scadenza) {
    // 0 would mean "no time-out" to libcurl.
    const long ms = static_cast<long>(std::max<long long>(1, o.scadenza->count()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, ms);
  }
  if (flusso) {
    // A requested size of 0 becomes 1024, and the upper bound keeps the value within a long.
    const long b = static_cast<long>(std::clamp<std::size_t>(flusso->dimensione_pezzo, 1024,
                                                             CURL_MAX_READ_SIZE));
    curl_easy_setopt(c, CURLOPT_BUFFERSIZE, b);
  }
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, su_intestazione);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, su_dati);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);

  const CURLcode rc = curl_easy_perform(c);
  long codice = 0;
  // Read before the cleanup, which destroys the handle holding it.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &codice);
  curl_easy_cleanup(c);

  // A 404 or 500 also arrives here, since libcurl is not told to fail on error statuses.
  if (rc == CURLE_OK) {
    // An empty body never reaches the data callback.
    if (!t.testa_data && !consegna_testa(t, codice ? codice : t.stato_blocco)) {
      // The transfer itself succeeded, so the caller's refusal has to be recorded here.
      esito.stato = t.stato_finale;
      esito.errore = Errore{TipoErrore::FermatoDalChiamante, "trasferimento interrotto"};
      return esito;
    }
    esito.stato = t.stato_finale;
    esito.corpo = std::move(t.corpo);
    return esito;
  }

  esito.stato = t.testa_arrivata ? t.stato_finale : 0;
  esito.corpo = std::move(t.corpo);
  // Checked before `fermato`, because both are set when `pezzo` refuses the last part that fits;
  // the limit is then the error reported.
  if (t.oltre_limite) {
    esito.errore = Errore{TipoErrore::CorpoTroppoGrande,
                          "risposta oltre il limite di " + std::to_string(*o.limite_corpo) + " byte"};
  } else if (t.fermato) {
    esito.errore = Errore{TipoErrore::FermatoDalChiamante, "trasferimento interrotto"};
  } else {
    // The buffer's message is more specific than the general text for the code. Line breaks are
    // removed to keep the error on one line.
    std::string testo = errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(rc));
    while (!testo.empty() && (testo.back() == '\n' || testo.back() == '\r')) testo.pop_back();
    std::replace(testo.begin(), testo.end(), '\n', ' ');
    // The same libcurl code, such as a time-out, can come before or after the head, so the type
    // depends on whether a final head was seen.
    esito.errore = Errore{t.testa_arrivata ? TipoErrore::CorpoInterrotto : TipoErrore::NessunaRisposta,
                          std::move(testo)};
  }
  return esito;
}

}  // namespace

Esito leggi(const std::string& url, const Opzioni& opzioni) { return esegui(url, opzioni, nullptr); }

Esito scarica(const std::string& url, const Opzioni& opzioni, const Flusso& flusso) {
  return esegui(url, opzioni, &flusso);
}

std::string codifica_componente(std::string_view testo) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  // Room for the worst case, three characters for each byte.
  out.reserve(testo.size() * 3);
  for (unsigned char ch : testo) {
    // Works byte by byte, so a character outside ASCII becomes several escapes: "é" (C3 A9) gives
    // "%C3%A9", and a space gives "%20".
    if (std::isalnum(ch) || ch == '-' || ch == '.' || ch == '_' || ch == '~') {
      out.push_back(static_cast<char>(ch));
    } else {
      out.push_back('%');
      out.push_back(hex[ch >> 4]);
      out.push_back(hex[ch & 15]);
    }
  }
  return out;
}

}  // namespace rete
