#include <gtest/gtest.h>

#include <atomic>

#include "fissaggi.h"
#include "immagini/immagine.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CON_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define CON_ASAN 1
#endif
#ifdef CON_ASAN
// From the sanitizer runtime (GCC installs no header for them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void*);
#endif

using namespace immagini;
using namespace fissaggi;

namespace {

// Channels differing from pixel to pixel; grey where the colour type has no colour, and
// translucent only where it has alpha.
Immagine campione(int tipo, int w = 4, int h = 4) {
  const bool grigio = !(tipo & PNG_COLOR_MASK_COLOR), alfa = tipo & PNG_COLOR_MASK_ALPHA;
  return dipinta(w, h, [&](int x, int y) {
    const auto r = std::uint8_t(17 * x + 60 * y + 3), g = std::uint8_t(200 - 40 * x + 9 * y), b = std::uint8_t(90 + 31 * x * y);
    return grigio ? Rgba{r, r, r, alfa ? std::uint8_t(255 - 50 * x - 7 * y) : std::uint8_t(255)}
                  : Rgba{r, g, b, alfa ? std::uint8_t(40 + 50 * y + 3 * x) : std::uint8_t(255)};
  });
}

int diff_massima(const Immagine& a, const Immagine& b) {
  int m = 0;
  for (std::size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i) m = std::max(m, std::abs(a.rgba[i] - b.rgba[i]));
  return m;
}

// Every colour type at 8 and 16 bits, stored plain and Adam7-interlaced: each comes out as
// the picture it was made from. 16-bit samples hold the same values (v * 257) and no gAMA
// chunk, so they are sRGB like their 8-bit twins.
TEST(Png, OgniTipoProfonditaEInterlacciamento) {
  const std::pair<const char*, int> tipi[] = {{"grigio", PNG_COLOR_TYPE_GRAY},
                                              {"rgb", PNG_COLOR_TYPE_RGB},
                                              {"grigio+alfa", PNG_COLOR_TYPE_GRAY_ALPHA},
                                              {"rgba", PNG_COLOR_TYPE_RGBA}};
  for (auto [nome, tipo] : tipi)
    for (int bit : {8, 16})
      for (bool interlacciata : {false, true})
        for (auto [w, h] : {std::pair{4, 4}, {13, 9}}) {
          const Immagine img = campione(tipo, w, h);
          auto d = decodifica(png_con(img, {.bit = bit, .tipo = tipo, .interlacciata = interlacciata}));
          const std::string caso = std::string(nome) + " " + std::to_string(bit) + " bit" +
                                   (interlacciata ? " interlacciata " : " ") + std::to_string(w) + "x" + std::to_string(h);
          ASSERT_TRUE(d) << caso;
          ASSERT_EQ(d->larghezza, w) << caso;
          ASSERT_EQ(d->altezza, h) << caso;
          EXPECT_EQ(diff_massima(*d, img), 0) << caso;
        }
}

TEST(Png, TavolozzaEGrigiSottoGliOttoBit) {
  const Rgba c[4] = {{250, 10, 10, 255}, {10, 250, 10, 128}, {10, 10, 250, 0}, {90, 90, 90, 255}};
  const Immagine quattro = dipinta(7, 5, [&](int x, int y) { return c[(x + y) % 4]; });
  for (int bit : {2, 4, 8})
    for (bool interlacciata : {false, true}) {
      auto d = decodifica(png_con(quattro, {.bit = bit, .tipo = PNG_COLOR_TYPE_PALETTE, .interlacciata = interlacciata}));
      ASSERT_TRUE(d) << bit;
      EXPECT_EQ(diff_massima(*d, quattro), 0) << "palette " << bit << " bit " << interlacciata;
    }
  // 1-bit grey: black and white.
  const Immagine bn = dipinta(9, 3, [](int x, int y) {
    const std::uint8_t v = (x + y) % 2 ? 255 : 0;
    return Rgba{v, v, v, 255};
  });
  for (bool interlacciata : {false, true}) {
    auto d = decodifica(png_con(bn, {.bit = 1, .tipo = PNG_COLOR_TYPE_GRAY, .interlacciata = interlacciata}));
    ASSERT_TRUE(d);
    EXPECT_EQ(diff_massima(*d, bn), 0) << "1 bit " << interlacciata;
  }
}

// A file that states its gamma is still shown as it asks.
TEST(Png, GammaDichiarataRispettata) {
  const Immagine grigio = tinta(4, 4, {128, 128, 128, 255});
  for (int bit : {8, 16}) {
    auto srgb = decodifica(png_con(grigio, {.bit = bit, .tipo = PNG_COLOR_TYPE_RGB, .gamma = 2.2}));
    ASSERT_TRUE(srgb);
    EXPECT_TRUE(vicino(pixel(*srgb, 1, 1), {128, 128, 128, 255}, 1)) << bit << testo(pixel(*srgb, 1, 1));
    auto lineare = decodifica(png_con(grigio, {.bit = bit, .tipo = PNG_COLOR_TYPE_RGB, .gamma = 1.0}));
    ASSERT_TRUE(lineare);
    EXPECT_TRUE(vicino(pixel(*lineare, 1, 1), {187, 187, 187, 255}, 2)) << bit << testo(pixel(*lineare, 1, 1));
  }
}

#ifdef CON_ASAN
// The peak of heap bytes while the hooks count.
std::atomic<bool> contando{false};
std::atomic<std::int64_t> attuale{0}, picco{0};

void su_malloc(const volatile void*, std::size_t n) {
  if (!contando) return;
  const auto a = attuale += std::int64_t(n);
  std::int64_t p = picco;
  while (a > p && !picco.compare_exchange_weak(p, a)) {
  }
}
void su_free(const volatile void* p) {
  if (contando && p) attuale -= std::int64_t(__sanitizer_get_allocated_size(p));
}

std::int64_t picco_di(const std::function<void()>& f) {
  static const bool installati = (__sanitizer_install_malloc_and_free_hooks(su_malloc, su_free), true);
  (void)installati;
  attuale = 0, picco = 0, contando = true;
  f();
  contando = false;
  return picco;
}
#endif

[[maybe_unused]] Byte ihdr(std::uint32_t w, std::uint32_t h) {
  return chunk_png("IHDR", {std::uint8_t(w >> 24), std::uint8_t(w >> 16), std::uint8_t(w >> 8), std::uint8_t(w),
                            std::uint8_t(h >> 24), std::uint8_t(h >> 16), std::uint8_t(h >> 8), std::uint8_t(h), 8, 6, 0,
                            0, 0});
}

// A tiny file whose ancillary chunk claims a gigabyte costs no more than a small fixed
// amount: the chunk is never held in memory.
TEST(Png, ChunkEnormeNonCostaMemoria) {
#ifndef CON_ASAN
  GTEST_SKIP() << "heap peak measured through the AddressSanitizer allocator";
#else
  for (const char* tipo : {"zTXt", "tEXt", "iTXt", "pCAL", "sPLT", "iCCP", "eXIf", "prVt"}) {
    // The chunk's header and its first 16 bytes, then the file ends: 57 bytes in all.
    Byte c{0x40, 0, 0, 0};
    c.insert(c.end(), tipo, tipo + 4);
    for (int i = 0; i < 16; ++i) c.push_back(std::uint8_t(i % 2 ? 0 : 'a'));
    const Byte f = png_da_chunk({ihdr(16, 16), c});
    ASSERT_EQ(f.size(), 57u);
    bool decodificata = true;
    const std::int64_t p = picco_di([&] { decodificata = decodifica(f).has_value(); });
    EXPECT_FALSE(decodificata) << tipo;
    EXPECT_LT(p, 256 * 1024) << tipo;
  }
  // The pixel budget holds before anything is allocated for the rows.
  const Byte enorme = png_da_chunk({ihdr(20000, 20000), chunk_png("IDAT", {0x78, 0x9C}), chunk_png("IEND", {})});
  Opzioni o;
  o.pixel_massimi = 1'000'000;
  const std::int64_t p = picco_di([&] { EXPECT_FALSE(decodifica(enorme, o)); });
  EXPECT_LT(p, 256 * 1024);
#endif
}

}  // namespace
