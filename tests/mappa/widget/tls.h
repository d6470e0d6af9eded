/*
 * Creates a P-256 key with a self-signed certificate and runs an HTTPS server that answers GET
 * requests with one fixed PNG. genera_certificato has to run first on the same folder, because the
 * ServerTls constructor loads cert.pem and key.pem from it. Handlers note the User-Agent of each
 * request under a mutex, and agenti() hands the list to the test.
 */
#pragma once
// A self-signed certificate made on the spot, and an HTTPS tile server on 127.0.0.1 using it.
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace test_widget {

// Writes cert.pem and key.pem into `cartella` for the host name or IP `nome`.
inline void genera_certificato(const std::filesystem::path& cartella, const std::string& nome) {
  EVP_PKEY* chiave = EVP_EC_gen("P-256");
  X509* c = X509_new();
  // The version field counts from zero: 2 means X.509 v3, the version that allows the extensions
  // added below.
  X509_set_version(c, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(c), 1);
  // Valid from an hour ago until 24 hours from now, so a small clock difference does not make it
  // not yet valid.
  X509_gmtime_adj(X509_getm_notBefore(c), -3600);
  X509_gmtime_adj(X509_getm_notAfter(c), 3600 * 24);
  X509_set_pubkey(c, chiave);
  X509_NAME* n = X509_get_subject_name(c);
  X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(nome.c_str()), -1, -1, 0);
  // Issuer equal to subject, together with signing by its own key, makes the certificate
  // self-signed.
  X509_set_issuer_name(c, n);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, c, c, nullptr, nullptr, 0);
  const bool ip = nome.find_first_not_of("0123456789.") == std::string::npos;
  const std::string san = (ip ? "IP:" : "DNS:") + nome;
  for (auto [nid, valore] : {std::pair<int, const char*>{NID_subject_alt_name, san.c_str()},
                             {NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valore);
    // Adds a copy at the end of the list, so the extension is still ours to free.
    X509_add_ext(c, e, -1);
    X509_EXTENSION_free(e);
  }
  // The signature covers the fields and extensions set above, so it has to come last.
  X509_sign(c, chiave, EVP_sha256());
  FILE* f = std::fopen((cartella / "cert.pem").c_str(), "wb");
  PEM_write_X509(f, c);
  std::fclose(f);
  f = std::fopen((cartella / "key.pem").c_str(), "wb");
  PEM_write_PrivateKey(f, chiave, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(f);
  X509_free(c);
  EVP_PKEY_free(chiave);
}

class ServerTls {
 public:
  // Keeps its own copy of the PNG, so the caller's vector need not outlive the server.
  ServerTls(const std::filesystem::path& cartella, const std::vector<std::uint8_t>& png)
      : srv_((cartella / "cert.pem").c_str(), (cartella / "key.pem").c_str()), png_(png) {
    srv_.set_tcp_nodelay(true);
    srv_.Get(R"(/.*)", [this](const httplib::Request& q, httplib::Response& r) {
      {
        std::lock_guard<std::mutex> l(m_);
        agenti_.push_back(q.get_header_value("User-Agent"));
      }
      r.set_content(reinterpret_cast<const char*>(png_.data()), png_.size(), "image/png");
    });
    porta_ = srv_.bind_to_any_port("127.0.0.1");
    if (porta_ <= 0) std::abort();  // no loopback port: nothing of these tests can run
    t_ = std::thread([this] { srv_.listen_after_bind(); });
    // stop() before the accept loop runs would be lost and the join would never return.
    while (!srv_.is_running()) std::this_thread::yield();
  }
  ~ServerTls() {
    // Ends listen_after_bind, so the join can return before the members used by the handlers are
    // destroyed.
    srv_.stop();
    t_.join();
  }
  // Connects by IP, so a client that checks the host accepts only a certificate generated for that
  // address.
  std::string base() const { return "https://127.0.0.1:" + std::to_string(porta_); }
  std::vector<std::string> agenti() {
    std::lock_guard<std::mutex> l(m_);
    return agenti_;
  }

 private:
  httplib::SSLServer srv_;
  std::vector<std::uint8_t> png_;
  int porta_ = 0;
  std::thread t_;
  std::mutex m_;
  std::vector<std::string> agenti_;
};

}  // namespace test_widget
