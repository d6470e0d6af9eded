#pragma once
// Loopback peers for network tests: a cpp-httplib server (plain or TLS) on 127.0.0.1 with
// a port of its own, a socket that accepts and never answers, a port that refuses, and
// throw-away CAs with server certificates made in the process with the OpenSSL library.
#include <httplib.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace prova {

// A CA of its own and a server certificate it signs, as PEM files.
struct CertificatiProva {
  std::filesystem::path cartella;
  std::string ca;      // the CA certificate, for the client to trust
  std::string cert;    // the server's certificate
  std::string chiave;  // the server's private key
};
// Writes a fresh CA and a server certificate for `nomi` (subjectAltName entries, e.g.
// "DNS:localhost,IP:127.0.0.1") into the existing folder `cartella`; aborts the test
// program when OpenSSL fails.
CertificatiProva genera_certificati(const std::filesystem::path& cartella, const std::string& nomi);
// A certificate for 127.0.0.1 and localhost, made once per test program in a folder of its
// own that is removed at exit.
const CertificatiProva& certificati_prova();

class ServerLocale {
 public:
  // Plain HTTP, or TLS with `certificati_prova()`.
  explicit ServerLocale(bool tls = false);
  // TLS with the given certificate.
  explicit ServerLocale(const CertificatiProva& certificati);
  ~ServerLocale();
  ServerLocale(const ServerLocale&) = delete;
  ServerLocale& operator=(const ServerLocale&) = delete;

  httplib::Server& server() { return *server_; }
  // Starts listening; routes must be set before.
  void avvia();
  int porta() const { return porta_; }
  // "http://HOST:PORT" or "https://HOST:PORT" with `host_locale()`.
  std::string base() const;

  // A gate that slow handlers wait on; opened by `apri_cancello` and by the destructor,
  // so no handler outlives the test.
  void attendi_cancello();
  void apri_cancello();

 private:
  std::unique_ptr<httplib::Server> server_;
  bool tls_ = false;
  int porta_ = 0;
  std::thread thread_;
  std::mutex m_;
  std::condition_variable cv_;
  bool aperto_ = false;
};

// How clients name the loopback servers: "127.0.0.1", or "localhost" on Windows, where curl
// with Schannel matches no certificate to an address (the certificates name both).
std::string host_locale();

// Listens on 127.0.0.1 and never accepts or answers: the client waits for its time-out.
class SocketMuto {
 public:
  SocketMuto();
  ~SocketMuto();
  SocketMuto(const SocketMuto&) = delete;
  SocketMuto& operator=(const SocketMuto&) = delete;
  int porta() const { return porta_; }
  std::string base() const { return "http://" + host_locale() + ":" + std::to_string(porta_); }

 private:
  std::intptr_t fd_ = -1;  // a SOCKET on Windows
  int porta_ = 0;
};

// A port of 127.0.0.1 on which nothing listens (connections are refused).
int porta_chiusa();

}  // namespace prova
