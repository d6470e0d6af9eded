#include "rete/curl.h"

#include <mutex>

namespace rete {

void inizializza_curl() {
  static std::once_flag fatto;
  std::call_once(fatto, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void imposta_handle(CURL* c, const ImpostazioniHandle& i) {
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, i.protocolli);
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, i.protocolli);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, i.redirect_massimi);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (i.file_ca) {
    curl_easy_setopt(c, CURLOPT_CAINFO, i.file_ca);
#ifdef _WIN32
    // A private CA's certificates name no revocation server, and Schannel would refuse
    // every one of them for an unknown revocation status; a known revocation still counts.
    curl_easy_setopt(c, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_REVOKE_BEST_EFFORT));
#endif
  } else {
#ifdef _WIN32
    curl_easy_setopt(c, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
#endif
  }
  if (i.agente_utente) curl_easy_setopt(c, CURLOPT_USERAGENT, i.agente_utente);
}

}  // namespace rete
