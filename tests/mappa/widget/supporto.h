/*
 * Encodes synthetic JPEG and PNG tiles in memory and serves them over loopback HTTP, so that tests
 * can see which requests arrive and decide what comes back. ServerTile fills its replies on
 * httplib's threads, while the test thread steers and inspects it through methods sharing one
 * mutex. SorgenteProva turns tile coordinates into addresses under a base such as the one
 * ServerTile::base() returns, and Orologi puts hand-moved clocks into the fetch options. To count
 * simultaneous requests, a test closes the gate before causing them and opens it afterwards.
 */
#pragma once
// Helpers of the map widget's tests: tiny encoded tiles and a loopback tile server.
#include <httplib.h>
#include <imgui.h>
#include <jpeglib.h>
#include <png.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mappa/widget/sorgente.h"
#include "mappa/widget/strato.h"
#include "piattaforma/servizi_ui.h"
#include "support/cartella_prova.h"
#include "support/ridisegno_prova.h"
#include "support/servizi_finti.h"

namespace test_widget {

namespace fs = std::filesystem;

// A JPEG of one colour, or with `motivo` a textured one about as large as a real map tile.
inline std::vector<std::uint8_t> codifica_jpeg(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                               bool motivo = false) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  // The standard error manager ends the process on a fatal libjpeg error, so no failure has to be
  // handled below.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  // Starting from a null buffer lets jpeg_mem_dest allocate and grow the memory itself. Pointer
  // and size are final only after jpeg_finish_compress, and the buffer must be released with
  // free().
  unsigned char* buf = nullptr;
  unsigned long n = 0;
  jpeg_mem_dest(&c, &buf, &n);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // Needs in_color_space to be set already, and resets the quality, so jpeg_set_quality has to
  // follow it.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 85, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<std::uint8_t> riga(static_cast<std::size_t>(w) * 3);
  // Without `motivo` this one row is sent unchanged for the whole height.
  for (int x = 0; x < w; ++x) {
    riga[x * 3] = r;
    riga[x * 3 + 1] = g;
    riga[x * 3 + 2] = b;
  }
  while (c.next_scanline < c.image_height) {
    if (motivo) {
      const int y = static_cast<int>(c.next_scanline);
      for (int x = 0; x < w; ++x) {
        // The cast wraps modulo 256: with r = 200, x = 9, y = 0 the sum is 263 and the stored byte
        // 7.
        riga[x * 3] = static_cast<std::uint8_t>(r + ((x * 7 + y * 3) % 64));
        riga[x * 3 + 1] = static_cast<std::uint8_t>(g + ((x ^ y) % 48));
        riga[x * 3 + 2] = static_cast<std::uint8_t>(b + ((x * y) % 32));
      }
    }
    JSAMPROW p = riga.data();
    // Advances next_scanline by the row written, which is what ends the loop.
    jpeg_write_scanlines(&c, &p, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<std::uint8_t> out(buf, buf + n);
  free(buf);
  return out;
}

// A PNG with some structure in it, so its size is that of a real map tile.
inline std::vector<std::uint8_t> codifica_png(int w, int h, std::uint8_t tono = 100) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(w);
  img.height = static_cast<png_uint_32>(h);
  img.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Four bytes per pixel, rows without padding: in a 256-wide image x = 2, y = 1 starts at
      // (256 + 2) * 4 = 1032.
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = tono;
      // A chequerboard of 16-pixel squares: (16, 0) gives 1 ^ 0 = 1 and so 200, (16, 16) gives 0
      // and so 50.
      p[1] = static_cast<std::uint8_t>(((x / 16) ^ (y / 16)) & 1 ? 200 : 50);
      p[2] = static_cast<std::uint8_t>(x ^ y);
      p[3] = 255;
    }
  png_alloc_size_t n = 0;
  // With a null buffer libpng only reports the size needed in n. The second call writes the bytes
  // and sets n to the length used, to which the vector is then cut.
  png_image_write_to_memory(&img, nullptr, &n, 0, px.data(), 0, nullptr);
  std::vector<std::uint8_t> out(n);
  png_image_write_to_memory(&img, out.data(), &n, 0, px.data(), 0, nullptr);
  out.resize(n);
  return out;
}

using prova::ServiziFinti;
using prova::finche;

struct RichiestaVista {
  std::string percorso;
  std::map<std::string, std::string> intestazioni;  // lower-case names
};

// A tile server on 127.0.0.1 answering GET /<layer>/<z>/<x>/<y>.<ext>. Records every request;
// `risposta` decides the reply (default: a 256-pixel PNG, max-age one hour). Replies can be
// held back behind a gate to observe how many requests are in flight at once.
class ServerTile {
 public:
  using Risposta = std::function<void(const httplib::Request&, httplib::Response&)>;

  // The tile and the route are ready before the thread starts, and the port is bound first, so
  // base() is valid as soon as the constructor returns.
  ServerTile() {
    png_ = codifica_png(256, 256);
    srv_.set_tcp_nodelay(true);
    srv_.Get(R"(/.*)", [this](const httplib::Request& q, httplib::Response& r) { gestisci(q, r); });
    porta_ = srv_.bind_to_any_port("127.0.0.1");
    if (porta_ <= 0) std::abort();  // no loopback port: nothing of these tests can run
    t_ = std::thread([this] { srv_.listen_after_bind(); });
    // stop() before the accept loop runs would be lost and the join would never return.
    while (!srv_.is_running()) std::this_thread::yield();
  }
  ~ServerTile() {
    // Handlers held at the gate would never finish, and the join below waits for them, so the gate
    // opens first.
    apri_cancello();
    srv_.stop();
    t_.join();
  }

  std::string base(const std::string& strato = "a") const {
    return "http://127.0.0.1:" + std::to_string(porta_) + "/" + strato;
  }

  // Also affects requests already held at the gate, because the handler reads `risposta_` only
  // after passing it.
  void imposta_risposta(Risposta r) {
    std::lock_guard<std::mutex> l(m_);
    risposta_ = std::move(r);
  }
  // Later requests are still recorded and counted before they stop here, so they show up in
  // richieste() and in_volo().
  void chiudi_cancello() {
    std::lock_guard<std::mutex> l(m_);
    cancello_chiuso_ = true;
  }
  void apri_cancello() {
    std::lock_guard<std::mutex> l(m_);
    cancello_chiuso_ = false;
    cv_.notify_all();
  }
  // Counts handlers from their arrival until the reply is filled in, those held at the gate
  // included.
  int in_volo() {
    std::lock_guard<std::mutex> l(m_);
    return in_volo_;
  }
  // A high-water mark over the server's whole life; nothing resets it.
  int massimo_in_volo() {
    std::lock_guard<std::mutex> l(m_);
    return massimo_in_volo_;
  }
  // Returns a copy, so the caller can walk it while handlers keep appending.
  std::vector<RichiestaVista> richieste() {
    std::lock_guard<std::mutex> l(m_);
    return richieste_;
  }
  // Compares plain text, not path segments: "/a/1" also counts "/a/12/0/0.png". End the prefix
  // with a slash to select one zoom.
  int conta(const std::string& prefisso) {
    std::lock_guard<std::mutex> l(m_);
    int n = 0;
    for (auto& r : richieste_) n += r.percorso.starts_with(prefisso);
    return n;
  }
  // Needs no lock: the bytes are written only in the constructor, before the server thread exists.
  const std::vector<std::uint8_t>& png() const { return png_; }

 private:
  // Takes the mutex twice, for arrival and for departure. The reply is built in between without
  // it, so a custom `risposta` may call the locking methods or be slow without blocking other
  // requests.
  void gestisci(const httplib::Request& q, httplib::Response& r) {
    Risposta risposta;
    {
      std::unique_lock<std::mutex> l(m_);
      RichiestaVista v{q.path, {}};
      for (auto& [k, val] : q.headers) {
        std::string n = k;
        for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Headers repeated under one name collapse to a single entry holding the last value
        // visited.
        v.intestazioni[n] = val;
      }
      richieste_.push_back(std::move(v));
      ++in_volo_;
      massimo_in_volo_ = std::max(massimo_in_volo_, in_volo_);
      // Waiting releases the mutex, which lets further requests register and the test read the
      // counters while this one is held.
      cv_.wait(l, [&] { return !cancello_chiuso_; });
      risposta = risposta_;
    }
    if (risposta) {
      risposta(q, r);
    } else {
      r.set_header("Cache-Control", "max-age=3600");
      r.set_content(reinterpret_cast<const char*>(png_.data()), png_.size(), "image/png");
    }
    std::lock_guard<std::mutex> l(m_);
    --in_volo_;
  }

  httplib::Server srv_;
  int porta_ = 0;
  std::thread t_;
  std::vector<std::uint8_t> png_;
  std::mutex m_;
  std::condition_variable cv_;
  Risposta risposta_;
  bool cancello_chiuso_ = false;
  int in_volo_ = 0, massimo_in_volo_ = 0;
  std::vector<RichiestaVista> richieste_;
};

// A source of "{base}/{z}/{x}/{y}.png" with a chosen highest zoom.
class SorgenteProva : public mappa_widget::SorgenteTile {
 public:
  SorgenteProva(std::string base, int zoom_massimo = 19) : base_(std::move(base)), zmax_(zoom_massimo) {}
  // For z = 3, x = 4, y = 2 the base is followed by "/3/4/2.png".
  std::string indirizzo(const mappa_widget::IdTile& t) const override {
    return base_ + "/" + std::to_string(t.z) + "/" + std::to_string(t.x) + "/" + std::to_string(t.y) + ".png";
  }
  int zoom_massimo() const override { return zmax_; }
  mappa_widget::Attribuzione attribuzione() const override { return {"prova", ""}; }

 private:
  std::string base_;
  int zmax_;
};

// Clocks the test moves by hand.
struct Orologi {
  // Shared ownership keeps the counters alive inside the installed lambdas even after this object
  // is gone, and copies of Orologi move the same clocks. They are atomic so that a test can move
  // them while another thread reads.
  std::shared_ptr<std::atomic<std::int64_t>> unix = std::make_shared<std::atomic<std::int64_t>>(1'700'000'000);
  std::shared_ptr<std::atomic<std::int64_t>> mono_s = std::make_shared<std::atomic<std::int64_t>>(0);
  void applica(mappa_widget::OpzioniFetch& o) const {
    o.adesso_unix = [u = unix] { return u->load(); };
    // The value counts seconds from the steady clock's epoch: storing 90 in `mono_s` makes the
    // reported time 90 seconds later than at the start.
    o.adesso_monotono = [m = mono_s] { return std::chrono::steady_clock::time_point(std::chrono::seconds(m->load())); };
  }
};

}  // namespace test_widget
