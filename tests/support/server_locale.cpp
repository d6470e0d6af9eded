#include "server_locale.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <random>

#include "support/file_prova.h"

namespace prova {
namespace {

int porta_libera_da(int fd) {
  sockaddr_in a{};
  socklen_t l = sizeof a;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l) != 0) return 0;
  return ntohs(a.sin_port);
}

int socket_locale(bool ascolta) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || (ascolta && ::listen(fd, 16) != 0)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void esegui_o_esci(const std::string& comando) {
  if (std::system(comando.c_str()) != 0) {
    std::cerr << "openssl failed: " << comando << "\n";
    std::abort();
  }
}

}  // namespace

const CertificatiProva& certificati_prova() {
  static const CertificatiProva c = [] {
    CertificatiProva r;
    std::random_device rd;
    r.cartella = std::filesystem::temp_directory_path() /
                 ("ml-cert-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(r.cartella);
    const std::string d = r.cartella.string();
    r.ca = d + "/ca.pem";
    r.cert = d + "/server.pem";
    r.chiave = d + "/server.key";
    prova::scrivi_file(d + "/ext.cnf",
                       "basicConstraints=critical,CA:FALSE\n"
                       "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                       "extendedKeyUsage=serverAuth\n");
    const std::string q = " >/dev/null 2>&1";
    esegui_o_esci("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
                  " -keyout " + d + "/ca.key -out " + r.ca + " -days 2 -subj /CN=ProvaCA"
                  " -addext basicConstraints=critical,CA:TRUE"
                  " -addext keyUsage=critical,keyCertSign,cRLSign" + q);
    esegui_o_esci("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
                  " -keyout " + r.chiave + " -out " + d + "/server.csr -subj /CN=127.0.0.1" + q);
    esegui_o_esci("openssl x509 -req -in " + d + "/server.csr -CA " + r.ca + " -CAkey " + d +
                  "/ca.key -CAcreateserial -out " + r.cert + " -days 2 -extfile " + d + "/ext.cnf" + q);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(certificati_prova().cartella, ec);
    });
    return r;
  }();
  return c;
}

ServerLocale::ServerLocale(bool tls) : tls_(tls) {
  if (tls) {
    const auto& c = certificati_prova();
    server_ = std::make_unique<httplib::SSLServer>(c.cert.c_str(), c.chiave.c_str());
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  server_->set_tcp_nodelay(true);
}

void ServerLocale::avvia() {
  porta_ = server_->bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() before the accept loop runs would be lost and the join would hang.
  while (!server_->is_running()) std::this_thread::yield();
}

ServerLocale::~ServerLocale() {
  apri_cancello();
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string ServerLocale::base() const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(porta_);
}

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

SocketMuto::SocketMuto() {
  fd_ = socket_locale(true);
  porta_ = fd_ >= 0 ? porta_libera_da(fd_) : 0;
}

SocketMuto::~SocketMuto() {
  if (fd_ >= 0) ::close(fd_);
}

int porta_chiusa() {
  int fd = socket_locale(false);
  if (fd < 0) return 1;
  int p = porta_libera_da(fd);
  ::close(fd);
  return p;
}

}  // namespace prova
