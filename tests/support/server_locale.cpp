/*
 * Gives network tests their loopback endpoints: an HTTP or HTTPS server, a listening socket that
 * never answers, and a port with no listener. For TLS, a small certificate authority is generated
 * in memory, signs a server certificate, and the results go to PEM files, which the server then
 * loads by path. The default set is made on first use and shared for the rest of the process.
 * avvia() binds and starts the accept thread; the destructor opens the gate, stops the server and
 * joins that thread.
 */
#include "server_locale.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdlib>
#include <iostream>
#include <string_view>
#include <utility>
#include <vector>

#include "piattaforma/file.h"
#include "support/cartella_prova.h"
#include "support/file_prova.h"

namespace prova {
namespace {

#ifdef _WIN32
using Presa = SOCKET;
constexpr Presa NESSUNA = INVALID_SOCKET;
void chiudi_presa(Presa s) { ::closesocket(s); }
// Winsock is started once for the whole test program and left running until it ends.
void avvia_winsock() {
  // The initializer of a function-local static runs once even when several threads arrive
  // together; later calls only read the stored result.
  static const bool avviato = [] {
    WSADATA dati;
    return ::WSAStartup(MAKEWORD(2, 2), &dati) == 0;
  }();
  if (!avviato) {
    std::cerr << "WSAStartup failed\n";
    std::abort();
  }
}
#else
using Presa = int;
constexpr Presa NESSUNA = -1;
void chiudi_presa(Presa s) { ::close(s); }
void avvia_winsock() {}
#endif

// Gives the port the system assigned to a bound socket, converted to host byte order, or 0 when
// the query fails.
int porta_libera_da(Presa fd) {
  sockaddr_in a{};
  socklen_t l = sizeof a;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l) != 0) return 0;
  return ntohs(a.sin_port);
}

// Binding to port 0 lets the system pick a free port, so test programs running side by side do not
// collide. The caller owns the returned socket; on failure it is already closed and NESSUNA comes
// back.
Presa socket_locale(bool ascolta) {
  avvia_winsock();
  Presa fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd == NESSUNA) return NESSUNA;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || (ascolta && ::listen(fd, 16) != 0)) {
    chiudi_presa(fd);
    return NESSUNA;
  }
  return fd;
}

[[noreturn]] void fallito(const char* cosa) {
  std::cerr << "test certificates: " << cosa << " failed\n";
  std::abort();
}

// Sole owner of the key: copying is deleted because two copies would free the same pointer.
struct Chiave {
  EVP_PKEY* p = EVP_EC_gen("P-256");
  Chiave() {
    if (!p) fallito("EVP_EC_gen");
  }
  ~Chiave() { EVP_PKEY_free(p); }
  Chiave(const Chiave&) = delete;
  Chiave& operator=(const Chiave&) = delete;
};

struct Certificato {
  X509* p = X509_new();
  Certificato() {
    if (!p) fallito("X509_new");
  }
  ~Certificato() { X509_free(p); }
  Certificato(const Certificato&) = delete;
  Certificato& operator=(const Certificato&) = delete;
};

// True when r and s both need all 32 bytes. BN_num_bytes ignores leading zeros, so an r below
// 2^248 counts as 31 bytes or fewer and gives false.
bool firma_piena(const Certificato& c) {
  const ASN1_BIT_STRING* firma = nullptr;
  const X509_ALGOR* algoritmo = nullptr;
  X509_get0_signature(&firma, &algoritmo, c.p);
  // d2i_ECDSA_SIG advances the pointer it is given, so it gets a local copy and the certificate's
  // own field stays put.
  const unsigned char* p = firma->data;
  ECDSA_SIG* e = d2i_ECDSA_SIG(nullptr, &p, firma->length);
  if (!e) fallito("d2i_ECDSA_SIG");
  const BIGNUM* r = nullptr;
  const BIGNUM* s = nullptr;
  ECDSA_SIG_get0(e, &r, &s);
  const bool piena = BN_num_bytes(r) == 32 && BN_num_bytes(s) == 32;
  ECDSA_SIG_free(e);
  return piena;
}

// Fills `c` for `chiave` and signs it: by `firmatario` with `chiave_firma`, or by itself
// when `firmatario` is null.
void firma(Certificato& c, const Chiave& chiave, const char* nome, const Certificato* firmatario,
           const Chiave& chiave_firma, const std::vector<std::pair<int, std::string>>& estensioni, long seriale) {
  // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(c.p, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(c.p), seriale);
  // Starting one hour in the past tolerates small clock differences between the two sides.
  X509_gmtime_adj(X509_getm_notBefore(c.p), -3600);
  X509_gmtime_adj(X509_getm_notAfter(c.p), 2 * 24 * 3600);
  X509_set_pubkey(c.p, chiave.p);
  X509_NAME* n = X509_get_subject_name(c.p);
  X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(nome), -1, -1, 0);
  // When self-signed, the issuer name is copied from this same certificate, so its subject must
  // already be filled in.
  X509* emittente = firmatario ? firmatario->p : c.p;
  X509_set_issuer_name(c.p, X509_get_subject_name(emittente));
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The extension texts are resolved through this context: "hash" digests the subject's public
  // key, set above, and "keyid" reads the issuer's key identifier, so the issuer must be complete
  // by now.
  X509V3_set_ctx(&ctx, emittente, c.p, nullptr, nullptr, 0);
  for (const auto& [nid, valore] : estensioni) {
    X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valore.c_str());
    if (!e) fallito("X509V3_EXT_conf_nid");
    // X509_add_ext stores a duplicate, so the local extension is still ours to free.
    X509_add_ext(c.p, e, -1);
    X509_EXTENSION_free(e);
  }
  // Wine's check of a certificate chain rejects an ECDSA signature whose r or s is shorter
  // than the curve's 32 bytes (one signature in about 64): such a signature is made again,
  // so that the tests do not fail at random there.
  for (int tentativo = 0; tentativo < 100; ++tentativo) {
    // ECDSA draws a new random nonce for each signature, so signing the same content again yields
    // a different r and s.
    if (!X509_sign(c.p, chiave_firma.p, EVP_sha256())) fallito("X509_sign");
    if (firma_piena(c)) return;
  }
  fallito("a signature with 32-byte r and s");
}

// The PEM text through a memory BIO, so that the file is written with the tests' own
// helper (wide paths on Windows).
template <class Scrivi>
void scrivi_pem(const std::filesystem::path& file, Scrivi scrivi) {
  BIO* b = BIO_new(BIO_s_mem());
  if (!b || !scrivi(b)) fallito("PEM_write");
  char* dati = nullptr;
  // `dati` points into the BIO's own buffer, so the file must be written before BIO_free.
  const long n = BIO_get_mem_data(b, &dati);
  scrivi_file(file, std::string_view(dati, static_cast<std::size_t>(n)));
  BIO_free(b);
  // scrivi_file reports no errors; comparing the size read back is what detects a failed write.
  if (leggi_tutto(file).size() != static_cast<std::size_t>(n)) fallito("writing the PEM file");
}

}  // namespace

CertificatiProva genera_certificati(const std::filesystem::path& cartella, const std::string& nomi) {
  CertificatiProva r;
  r.cartella = cartella;
  r.ca = piattaforma::testo_da_percorso(cartella / "ca.pem");
  r.cert = piattaforma::testo_da_percorso(cartella / "server.pem");
  r.chiave = piattaforma::testo_da_percorso(cartella / "server.key");
  const Chiave chiave_ca, chiave;
  Certificato ca, server;
  firma(ca, chiave_ca, "ProvaCA", nullptr, chiave_ca,
        {{NID_basic_constraints, "critical,CA:TRUE"},
         {NID_key_usage, "critical,keyCertSign,cRLSign"},
         {NID_subject_key_identifier, "hash"}},
        1);
  // Comes after the authority's own signing, because the issuer name and key identifier are taken
  // from `ca`.
  firma(server, chiave, "server di prova", &ca, chiave_ca,
        {{NID_basic_constraints, "critical,CA:FALSE"},
         {NID_subject_alt_name, nomi},
         {NID_ext_key_usage, "serverAuth"},
         {NID_authority_key_identifier, "keyid"}},
        2);
  scrivi_pem(cartella / "ca.pem", [&](BIO* b) { return PEM_write_bio_X509(b, ca.p); });
  scrivi_pem(cartella / "server.pem", [&](BIO* b) { return PEM_write_bio_X509(b, server.p); });
  scrivi_pem(cartella / "server.key", [&](BIO* b) {
    return PEM_write_bio_PrivateKey(b, chiave.p, nullptr, nullptr, 0, nullptr, nullptr);
  });
  return r;
}

const CertificatiProva& certificati_prova() {
  // Removed at exit, after the certificates.
  static const CartellaProva cartella;
  // The names cover both hosts that host_locale() can return, so host name verification succeeds
  // on either platform.
  static const CertificatiProva c = genera_certificati(cartella.percorso(), "IP:127.0.0.1,DNS:localhost");
  return c;
}

std::string host_locale() {
#ifdef _WIN32
  return "localhost";
#else
  return "127.0.0.1";
#endif
}

ServerLocale::ServerLocale(bool tls) : tls_(tls) {
  avvia_winsock();
  if (tls) {
    const auto& c = certificati_prova();
    server_ = std::make_unique<httplib::SSLServer>(c.cert.c_str(), c.chiave.c_str());
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  server_->set_tcp_nodelay(true);
}

ServerLocale::ServerLocale(const CertificatiProva& certificati) : tls_(true) {
  avvia_winsock();
  server_ = std::make_unique<httplib::SSLServer>(certificati.cert.c_str(), certificati.chiave.c_str());
  server_->set_tcp_nodelay(true);
}

void ServerLocale::avvia() {
  // Binding before the thread starts means porta_ is already known when avvia() returns, and
  // base() can use it.
  porta_ = server_->bind_to_any_port("127.0.0.1");
  if (porta_ <= 0) std::abort();  // no loopback port: nothing of these tests can run
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() before the accept loop runs would be lost and the join would hang.
  while (!server_->is_running()) std::this_thread::yield();
}

// The gate opens first: a handler still blocked in attendi_cancello() would otherwise keep the
// join waiting forever. Without avvia() there is no thread to join.
ServerLocale::~ServerLocale() {
  apri_cancello();
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string ServerLocale::base() const {
  return std::string(tls_ ? "https" : "http") + "://" + host_locale() + ":" + std::to_string(porta_);
}

// The predicate makes a call after the gate has opened return at once, and absorbs spurious
// wakeups.
void ServerLocale::attendi_cancello() {
  std::unique_lock<std::mutex> l(m_);
  cv_.wait(l, [this] { return aperto_; });
}

void ServerLocale::apri_cancello() {
  {
    std::lock_guard<std::mutex> l(m_);
    aperto_ = true;
  }
  cv_.notify_all();
}

// The system completes connections into the listen backlog although nothing accepts them, so a
// client connects and then waits for a reply that does not come.
SocketMuto::SocketMuto() {
  const Presa fd = socket_locale(true);
  if (fd != NESSUNA) {
    fd_ = static_cast<std::intptr_t>(fd);
    porta_ = porta_libera_da(fd);
  }
}

SocketMuto::~SocketMuto() {
  if (fd_ >= 0) chiudi_presa(static_cast<Presa>(fd_));
}

// The socket is bound without listening, then closed, which leaves a port number that was free a
// moment ago; 1 is the fallback when no socket could be bound.
int porta_chiusa() {
  const Presa fd = socket_locale(false);
  if (fd == NESSUNA) return 1;
  const int p = porta_libera_da(fd);
  chiudi_presa(fd);
  return p;
}

}  // namespace prova
