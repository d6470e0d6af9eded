// Figures of the network clients: reading geo-search replies, SHA-256, a search and an
// update download against a loopback server.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "aggiornamenti/installazione.h"
#include "ricerca/ricerca.h"

namespace {

using Clock = std::chrono::steady_clock;

// Mean wall-clock time per call, loop included; volte must be above zero.
template <typename F>
double media_us(int volte, F&& f) {
  const auto t0 = Clock::now();
  for (int i = 0; i < volte; ++i) f();
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / volte;
}

// The comma goes before each entry but the first, so zero entries still give valid JSON with an
// empty list. lunghezza_label sets the number of filler characters in each label.
std::string risposta(int voci, std::size_t lunghezza_label) {
  std::string s = "{\"results\": [";
  for (int i = 0; i < voci; ++i) {
    if (i) s += ",";
    s += R"J({"id": )J" + std::to_string(i) + R"J(, "weight": 100, "attrs": {"origin": "address", "geom_quadindex": "0302", )J"
         R"J("zoomlevel": 10, "featureId": "123", "lon": 8.95, "detail": "via roma 1 6900 lugano", "rank": 7, )J"
         R"J("geom_st_box2d": "BOX(717 95,717 95)", "lat": 46.0, "num": 1, "y": 717000, "x": 95000, "label": "<b>Via Roma )J" +
         std::string(lunghezza_label, 'x') + R"J(</b> 6900 Lugano"}})J";
  }
  return s + "]}";
}

}  // namespace

int main() {
  // Reading replies.
  const std::string dieci = risposta(10, 10);
  // Volatile, so the compiler cannot drop the parsing as work without a result.
  volatile std::size_t n = 0;
  // An error reply counts as zero hits and does not stop the run.
  const auto voci = [](const ricerca::EsitoRicerca& e) {
    const auto* r = std::get_if<std::vector<ricerca::RisultatoRicerca>>(&e);
    return r ? r->size() : 0;
  };
  std::printf("ricerca_risposta_10_voci_us: %.1f us\n",
              media_us(2000, [&] { n = n + voci(ricerca::leggi_esito(dieci)); }));
  // Each entry takes a little over 700 bytes, so the text is about 14 million bytes; the shift by
  // 20 rounds that down to 13 MiB.
  const std::string grande = risposta(20000, 400);
  std::printf("ricerca_risposta_%zu_mib_ms: %.1f ms\n", grande.size() >> 20,
              media_us(5, [&] { n = n + voci(ricerca::leggi_esito(grande)); }) / 1000.0);

  // SHA-256.
  std::string blocco(1 << 20, 'a');
  const double us = media_us(64, [&] {
    aggiornamenti::Sha256 h;
    h.aggiungi(blocco.data(), blocco.size());
    h.fine();
  });
  // Bytes per microsecond equal millions of bytes per second: 1,048,576 bytes in 2,000 us print as
  // 524 MB/s.
  std::printf("sha256_mb_s: %.0f MB/s\n", (1 << 20) / us);

  // A loopback server with a search reply and a 64 MB executable.
  std::string eseguibile(64u << 20, '\0');
  // The fixed seed gives the same bytes, and so the same digest, on each run.
  std::mt19937_64 rng(1);
  for (auto& c : eseguibile) c = static_cast<char>(rng());
  // Overwrites four bytes without changing the length, and comes before the hashing so that the
  // digest covers exactly what is served.
  eseguibile.replace(0, 4, "\x7f" "ELF", 4);
  aggiornamenti::Sha256 h;
  h.aggiungi(eseguibile.data(), eseguibile.size());
  const std::string digest = aggiornamenti::sha256_esadecimale(h.fine());

  httplib::Server srv;
  // Without this, small replies could wait in the TCP stack and the loopback search would measure
  // that delay.
  srv.set_tcp_nodelay(true);
  srv.Get("/rest/services/api/SearchServer", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(dieci, "application/json");
  });
  srv.Get("/exe", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(eseguibile, "application/octet-stream");
  });
  srv.Get("/exe.sha256", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(digest + "  vadora-lavori\n", "text/plain");
  });
  // Binding apart from listening makes the port known before the thread starts; the loop after it
  // waits until the server accepts requests.
  const int porta = srv.bind_to_any_port("127.0.0.1");
  std::thread t([&] { srv.listen_after_bind(); });
  while (!srv.is_running()) std::this_thread::yield();
  const std::string base = "http://127.0.0.1:" + std::to_string(porta);

  ricerca::ParametriRicerca pr;
  pr.servizio = base;
  std::printf("ricerca_loopback_ms: %.2f ms\n",
              media_us(50, [&] { n = n + voci(ricerca::esegui_ricerca("Via Roma 1 Lugano", pr)); }) / 1000.0);

  // The port in the name keeps simultaneous runs out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("ml-bench-rete-" + std::to_string(porta));
  std::filesystem::create_directories(dir);
  const auto exe = dir / "vadora-lavori";
  aggiornamenti::ParametriAggiornamento pa;
  // Points the install at the dummy file; left empty, it would ask the system for the running
  // program's own path.
  pa.eseguibile = [&] { return std::optional<std::filesystem::path>(exe); };
  aggiornamenti::InfoRelease rel;
  // solo_https keeps its default of false, which suits these plain http addresses.
  rel.url_eseguibile = base + "/exe";
  rel.url_sha256 = base + "/exe.sha256";
  rel.dimensione = eseguibile.size();
  std::atomic<std::uint64_t> progresso{0};
  const int volte = 3;
  double totale_us = 0;
  for (int i = 0; i < volte; ++i) {
    // Each round starts from an old executable again, since the previous one replaced it. The
    // temporary stream closes at the end of the statement, so the file is complete before the
    // clock starts.
    std::ofstream(exe, std::ios::binary) << "\x7f" "ELF vecchio";
    const auto t0 = Clock::now();
    const auto r = aggiornamenti::esegui_installazione(rel, progresso, pa);
    totale_us += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    if (const auto* e = std::get_if<aggiornamenti::MessaggioAggiornamento::InstallazioneFallita>(&r)) {
      std::fprintf(stderr, "install failed: %s\n", e->errore.c_str());
      return 1;
    }
  }
  std::printf("aggiornamento_64mb_loopback_ms: %.0f ms\n", totale_us / volte / 1000.0);
  // Total bytes over mean microseconds: 67,108,864 bytes in 200,000 us print as 336 MB/s.
  std::printf("aggiornamento_loopback_mb_s: %.0f MB/s\n", eseguibile.size() / (totale_us / volte));
  std::error_code ec;
  // The error_code form keeps a failed cleanup from throwing while the server thread is still
  // joinable.
  std::filesystem::remove_all(dir, ec);
  // Must precede the join, as the listening call returns only once the server is stopped.
  srv.stop();
  t.join();
  return 0;
}
