#pragma once
// The libcurl set-up every HTTP client of the program shares: the library's global start
// once a process, and on each handle the same certificate checks and certificate store.
#include <curl/curl.h>

namespace rete {

// curl_global_init, once; safe from any thread.
void inizializza_curl();

struct ImpostazioniHandle {
  const char* protocolli = "http,https";  // a libcurl list, for the request and its redirects
  long redirect_massimi = 10;
  const char* file_ca = nullptr;          // PEM bundle; null: the system's store
  const char* agente_utente = nullptr;    // null: libcurl's own
};

// Peer and host verified against `file_ca` or the system's certificates (on Windows
// libcurl speaks TLS through Schannel and its certificate store), redirects followed within
// the protocols, no signals (handles run on worker threads).
void imposta_handle(CURL* c, const ImpostazioniHandle& i);

}  // namespace rete
