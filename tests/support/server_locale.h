#pragma once
// Loopback peers for network tests: a cpp-httplib server (plain or TLS) on 127.0.0.1 with
// a port of its own, a socket that accepts and never answers, a port that refuses, and
// a throw-away CA with a certificate for 127.0.0.1 made with the openssl CLI.
#include <httplib.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace prova {

// A certificate for 127.0.0.1 and localhost signed by a CA of its own, in a fresh folder.
struct CertificatiProva {
  std::filesystem::path cartella;
  std::string ca;      // the CA certificate (PEM), for the client to trust
  std::string cert;    // the server's certificate
  std::string chiave;  // the server's private key
};
// Made once per test program; aborts the test program when openssl fails.
const CertificatiProva& certificati_prova();

class ServerLocale {
 public:
  // Plain HTTP, or TLS with `certificati_prova()`.
  explicit ServerLocale(bool tls = false);
  ~ServerLocale();
  ServerLocale(const ServerLocale&) = delete;
  ServerLocale& operator=(const ServerLocale&) = delete;

  httplib::Server& server() { return *server_; }
  // Starts listening; routes must be set before.
  void avvia();
  int porta() const { return porta_; }
  // "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT".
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

// Listens on 127.0.0.1 and never accepts or answers: the client waits for its time-out.
class SocketMuto {
 public:
  SocketMuto();
  ~SocketMuto();
  SocketMuto(const SocketMuto&) = delete;
  SocketMuto& operator=(const SocketMuto&) = delete;
  int porta() const { return porta_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(porta_); }

 private:
  int fd_ = -1;
  int porta_ = 0;
};

// A port of 127.0.0.1 on which nothing listens (connections are refused).
int porta_chiusa();

}  // namespace prova
