/*
 * Decodes BMP files built in memory and checks the pixels, or that the file is refused. Most
 * pictures are 5 x 3 with colours given by a formula: file_di packs the formula's values into a
 * file, and confronta computes the same formula again on the decoded side, so no reference
 * pictures are stored. The RLE tests instead carry streams written by hand next to a grid of table
 * indices. The last tests start from a plain file, spoil it or its size, and expect no picture.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/immagini_prova.h"
#include "immagini/immagine.h"

using namespace immagini;
using namespace fissaggi;

namespace {

// Colours whose channels are 0 or 255, exact at every bit-field depth.
const Rgba TAVOLA[8] = {{255, 0, 0, 255}, {0, 255, 0, 255},   {0, 0, 255, 255},   {255, 255, 255, 255},
                        {0, 0, 0, 255},   {0, 255, 255, 255}, {255, 0, 255, 255}, {255, 255, 0, 255}};
constexpr int W = 5, H = 3;  // an odd width, so rows need padding and half-used bytes

// Table index of a pixel, kept within what the depth can hold: 2 values at 1 bit, 4 at 2 bits, 8
// from there on. At 4 bits pixel (4, 2) gives (4 + 6) % 8 = 2. The inner min keeps the shift at 8
// or less, since 1 << 32 is undefined for an int. Each row starts 3 further on, so swapped rows
// show up as wrong colours.
int indice(int x, int y, int bit) { return (x + 3 * y) % std::min(1 << std::min(bit, 8), 8); }

// With `alfa`, every even column is fully transparent.
Rgba atteso(int x, int y, int bit, bool alfa) {
  Rgba c = TAVOLA[indice(x, y, bit)];
  if (alfa && x % 2 == 0) c.a = 0;
  return c;
}

// Compares with tolerance 0, alpha included. The size is asserted first because pixel() indexes
// the buffer directly. A failed ASSERT leaves only this function, so a loop in the caller goes on
// with its next case.
void confronta(const Immagine& d, const std::function<Rgba(int, int)>& f, const std::string& nome) {
  ASSERT_EQ(d.larghezza, W) << nome;
  ASSERT_EQ(d.altezza, H) << nome;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      EXPECT_TRUE(vicino(pixel(d, x, y), f(x, y), 0)) << nome << " at " << x << "," << y << ": " << testo(pixel(d, x, y));
}

// One row of the format table. The rows name their fields with designated initializers, which C++
// accepts only in declaration order, so a new field has to go where the existing rows still
// compile. The defaults describe a bottom-up, uncompressed file with a 40-byte header and no
// table.
struct Caso {
  const char* nome;
  int bit;
  std::uint32_t intestazione = 40;
  std::uint32_t compressione = 0;
  std::vector<std::uint32_t> maschere = {};  // also how the test packs 16 and 32 bits
  bool dall_alto = false;
  bool alfa = false;
  std::uint32_t colori_usati = 0;
  std::size_t voci = 0;  // table entries written
  std::size_t spazio = 0;
  bool senza_inizio = false;
};

// Turns a case into file bytes. The same c.bit and c.alfa must be given to atteso() when checking,
// or the expected colours no longer match what was packed here.
Byte file_di(const Caso& c) {
  Bmp b;
  b.intestazione = c.intestazione;
  b.larghezza = W;
  b.altezza = c.dall_alto ? -H : H;
  b.bit = c.bit;
  b.compressione = c.compressione;
  // Masks go into the file only with a compression that uses them. Without one they serve the
  // packing below alone.
  if (c.compressione != 0) b.maschere = c.maschere;
  for (std::size_t i = 0; i < c.voci; ++i)
    b.tavolozza.push_back(c.bit <= 8 ? TAVOLA[i % 8] : Rgba{17, 34, 51, 255});  // unused above 8 bits
  b.colori_usati = c.colori_usati;
  b.spazio = c.spazio;
  b.senza_inizio = c.senza_inizio;
  std::vector<std::uint32_t> m = c.maschere;
  // Uncompressed layouts when the case names no masks: 5-5-5 at 16 bits, 8-8-8 with blue lowest at
  // 24 and 32.
  if (m.empty()) m = c.bit == 16 ? std::vector<std::uint32_t>{0x7C00, 0x03E0, 0x001F} : std::vector<std::uint32_t>{0xFF0000, 0xFF00, 0xFF};
  b.pixel = righe_bmp(W, H, c.bit, c.dall_alto, [&](int x, int y) -> std::uint32_t {
    // Up to 8 bits the pixel is a table index. The table repeats TAVOLA every 8 entries, so the
    // index leads back to the colour atteso() returns.
    if (c.bit <= 8) return std::uint32_t(indice(x, y, c.bit));
    const Rgba col = atteso(x, y, c.bit, c.alfa);
    // A whole mask or nothing is enough, as every channel is 0 or 255. Yellow in 5-6-5 becomes
    // 0xF800 | 0x07E0 = 0xFFE0.
    std::uint32_t v = (col.r ? m[0] : 0) | (col.g ? m[1] : 0) | (col.b ? m[2] : 0);
    // A transparent pixel leaves the alpha bits clear but keeps its colour bits, and the exact
    // comparison expects that colour back.
    if (m.size() > 3 && col.a) v |= m[3];
    if (c.bit == 32 && c.compressione == 0) v |= 0x5A000000;  // the unused byte, not alpha
    return v;
  });
  return bmp_grezzo(b);
}

// Varies header size, depth, compression, row order and colour table over the same picture. The
// name of the case is added to each failure, since all share one loop.
TEST(Bmp, OgniIntestazioneProfonditaECompressione) {
  const Caso casi[] = {
      {.nome = "1 bit", .bit = 1, .voci = 2},
      {.nome = "2 bit", .bit = 2, .voci = 4},
      {.nome = "4 bit", .bit = 4, .voci = 16},
      {.nome = "8 bit", .bit = 8, .voci = 256},
      {.nome = "8 bit dall'alto", .bit = 8, .dall_alto = true, .voci = 256},
      {.nome = "8 bit tavola corta e pixel piu' avanti", .bit = 8, .colori_usati = 8, .voci = 8, .spazio = 10},
      {.nome = "8 bit tavola di 300 voci", .bit = 8, .colori_usati = 300, .voci = 300},
      {.nome = "8 bit senza inizio dei pixel", .bit = 8, .colori_usati = 8, .voci = 8, .senza_inizio = true},
      {.nome = "OS/2 1.x 8 bit", .bit = 8, .intestazione = 12, .voci = 256},
      {.nome = "OS/2 1.x 24 bit", .bit = 24, .intestazione = 12},
      {.nome = "OS/2 2.x corta 4 bit", .bit = 4, .intestazione = 16, .voci = 16},
      {.nome = "OS/2 2.x 8 bit", .bit = 8, .intestazione = 64, .voci = 256},
      {.nome = "24 bit", .bit = 24},
      {.nome = "24 bit dall'alto", .bit = 24, .dall_alto = true},
      {.nome = "24 bit con tavola", .bit = 24, .colori_usati = 2, .voci = 2},
      {.nome = "V5 24 bit", .bit = 24, .intestazione = 124},
      {.nome = "16 bit 5-5-5", .bit = 16},
      {.nome = "16 bit 5-6-5 con tavola", .bit = 16, .intestazione = 40, .compressione = 3, .maschere = {0xF800, 0x07E0, 0x001F}, .colori_usati = 4, .voci = 4},
      {.nome = "16 bit 4-4-4-4 V4", .bit = 16, .intestazione = 108, .compressione = 3, .maschere = {0x0F00, 0x00F0, 0x000F, 0xF000}, .alfa = true},
      {.nome = "16 bit 1-5-5-5 V3 ALPHABITFIELDS", .bit = 16, .intestazione = 56, .compressione = 6, .maschere = {0x7C00, 0x03E0, 0x001F, 0x8000}, .alfa = true},
      {.nome = "32 bit, il quarto byte non e' alfa", .bit = 32},
      {.nome = "32 bit dall'alto", .bit = 32, .dall_alto = true},
      {.nome = "32 bit V2 BITFIELDS", .bit = 32, .intestazione = 52, .compressione = 3, .maschere = {0xFF000000, 0x00FF0000, 0x0000FF00}},
      {.nome = "32 bit V5 con alfa", .bit = 32, .intestazione = 124, .compressione = 3, .maschere = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, .alfa = true},
      {.nome = "32 bit ALPHABITFIELDS", .bit = 32, .intestazione = 40, .compressione = 6, .maschere = {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, .alfa = true},
      {.nome = "32 bit BITFIELDS senza alfa", .bit = 32, .intestazione = 40, .compressione = 3, .maschere = {0xFF, 0xFF00, 0xFF0000}},
  };
  for (const Caso& c : casi) {
    // A refused file ends the whole test here, because the comparison dereferences the result.
    auto d = decodifica(file_di(c));
    ASSERT_TRUE(d) << c.nome;
    confronta(*d, [&](int x, int y) { return atteso(x, y, c.bit, c.alfa); }, c.nome);
  }
}

// Bit fields narrower than 8 bits are scaled to the full range, not shifted.
TEST(Bmp, CanaliStrettiSuTuttaLaScala) {
  Bmp b;
  // Stored low byte first, the pixel is 0x8495, or 10000 100100 10101 in bits. Scaling gives 16 *
  // 255 / 31 = 131.6, rounded to 132, where a plain shift would give 128. The two zero bytes pad
  // the row to 4.
  b.larghezza = 1, b.altezza = 1, b.bit = 16, b.compressione = 3;
  b.maschere = {0xF800, 0x07E0, 0x001F};
  b.pixel = {0x95, 0x84, 0, 0};  // r 16 of 31, g 36 of 63, b 21 of 31
  auto d = decodifica(bmp_grezzo(b));
  ASSERT_TRUE(d);
  EXPECT_TRUE(vicino(pixel(*d, 0, 0), {132, 146, 173, 255}, 0)) << testo(pixel(*d, 0, 0));
}

// Expected where an RLE stream writes nothing: index -1 in the grids below. All four channels must
// be zero, not just alpha.
const Rgba VUOTO{0, 0, 0, 0};

// Runs, literal groups, line ends, a delta and the end of the bitmap; what the stream
// skips stays transparent.
TEST(Bmp, Rle8ConDelta) {
  Bmp b;
  b.larghezza = W, b.altezza = H, b.bit = 8, b.compressione = 1, b.colori_usati = 8;
  b.tavolozza.assign(TAVOLA, TAVOLA + 8);
  b.pixel = {2, 1, 0, 3, 2, 3, 4, 0, 0, 0,  // bottom row: 1 1 2 3 4 (literals padded)
             1, 5, 0, 2, 2, 1,              // middle row: 5, then 2 right and 1 up
             2, 6, 0, 1};                   // top row from x = 3: 6 6
  // Listed from the top as the decoded picture is, while the stream above starts with the bottom
  // row.
  const int righe[H][W] = {{-1, -1, -1, 6, 6}, {5, -1, -1, -1, -1}, {1, 1, 2, 3, 4}};
  auto d = decodifica(bmp_grezzo(b));
  ASSERT_TRUE(d);
  confronta(*d, [&](int x, int y) { return righe[y][x] < 0 ? VUOTO : TAVOLA[righe[y][x]]; }, "rle8");

  // The last six bytes of the stream are the delta's two offsets, the run 2, 6 and the end mark,
  // so the cut leaves a delta code without its offsets.
  Byte corto = bmp_grezzo(b);
  corto.resize(corto.size() - 6);  // no end of the bitmap before the rows are done
  EXPECT_FALSE(decodifica(corto));
}

// Same idea with two pixels to a byte, high half first. A run alternates the two halves, so 5,
// 0x12 gives 1 2 1 2 1. Three literals take two bytes, 0x34 0x50, already an even count and
// therefore without padding. The delta 1, 0 moves within the row and leaves a transparent hole at
// x = 3.
TEST(Bmp, Rle4DallaTestaAllaFine) {
  Bmp b;
  b.larghezza = W, b.altezza = H, b.bit = 4, b.compressione = 2, b.colori_usati = 8;
  b.tavolozza.assign(TAVOLA, TAVOLA + 8);
  b.pixel = {5, 0x12, 0, 0,                  // bottom row: 1 2 1 2 1
             0, 3, 0x34, 0x50, 0, 2, 1, 0,  // middle row: 3 4 5, one to the right,
             1, 0x60, 0, 0,                  // then 6
             3, 0x77, 0, 1};                 // top row: 7 7 7 and the end
  const int righe[H][W] = {{7, 7, 7, -1, -1}, {3, 4, 5, -1, 6}, {1, 2, 1, 2, 1}};
  auto d = decodifica(bmp_grezzo(b));
  ASSERT_TRUE(d);
  confronta(*d, [&](int x, int y) { return righe[y][x] < 0 ? VUOTO : TAVOLA[righe[y][x]]; }, "rle4");
}

TEST(Bmp, FileStraniRifiutati) {
  // Builds a valid 24-bit file and lets f change it just before it is written. The rows are packed
  // before f runs, so a changed size or depth does not change the pixel bytes.
  auto con = [](const std::function<void(Bmp&)>& f) {
    Bmp b;
    b.larghezza = W, b.altezza = H, b.bit = 24;
    b.pixel = righe_bmp(W, H, 24, false, [](int, int) { return 0x123456u; });
    f(b);
    return bmp_grezzo(b);
  };
  // A row is 15 bytes of colour and 1 of padding, so dropping 16 of the 48 bytes removes one full
  // row.
  const std::pair<const char*, Byte> casi[] = {
      {"JPEG dentro", con([](Bmp& b) { b.compressione = 4; })},
      {"RLE8 a 24 bit", con([](Bmp& b) { b.compressione = 1; })},
      {"bit fields a 24 bit", con([](Bmp& b) { b.compressione = 3, b.maschere = {0xFF, 0xFF00, 0xFF0000}; })},
      {"larghezza zero", con([](Bmp& b) { b.larghezza = 0; })},
      {"larghezza negativa", con([](Bmp& b) { b.larghezza = -5; })},
      {"altezza zero", con([](Bmp& b) { b.altezza = 0; })},
      {"intestazione di 8 byte", con([](Bmp& b) { b.intestazione = 8; })},
      {"intestazione di 200 byte", con([](Bmp& b) { b.intestazione = 200; })},
      {"12 bit", con([](Bmp& b) { b.bit = 12; })},
      {"righe tagliate", con([](Bmp& b) { b.pixel.resize(b.pixel.size() - 16); })},
      {"tavola oltre la fine", con([](Bmp& b) { b.bit = 8, b.colori_usati = 200, b.pixel.clear(), b.senza_inizio = true; })},
  };
  for (const auto& [nome, dati] : casi) EXPECT_FALSE(decodifica(dati)) << nome;

  // Only the last row's padding may be missing.
  Byte senza_riempimento = con([](Bmp& b) { b.pixel.resize(b.pixel.size() - 1); });
  // With 47 bytes the 15 colour bytes of the last row are still complete, so the picture must
  // decode.
  EXPECT_TRUE(decodifica(senza_riempimento));
}

TEST(Bmp, LimiteDiPixelAncheRle) {
  Bmp b;
  b.larghezza = 30000, b.altezza = -30000, b.bit = 8, b.compressione = 1, b.colori_usati = 2;
  b.tavolozza = {TAVOLA[0], TAVOLA[1]};
  // The stream is only the end mark. It is accepted at the end of this test, so it is not what
  // gets the earlier files refused.
  b.pixel = {0, 1};
  EXPECT_FALSE(decodifica(bmp_grezzo(b)));  // 900 million pixels: refused from the header
  b.larghezza = 100, b.altezza = 100;
  Opzioni o;
  // 100 x 100 is 10000 pixels: a limit of 9999 refuses it and 10000 lets it through, so the limit
  // itself is allowed.
  o.pixel_massimi = 9999;
  EXPECT_FALSE(decodifica(bmp_grezzo(b), o));
  o.pixel_massimi = 10000;
  EXPECT_TRUE(decodifica(bmp_grezzo(b), o));
}

}  // namespace
