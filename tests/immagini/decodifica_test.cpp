#include <gtest/gtest.h>

#include "support/immagini_prova.h"
#include "immagini/immagine.h"

using namespace immagini;
using namespace fissaggi;

namespace {

const Rgba ROSSO{220, 30, 30, 255}, BLU{20, 40, 210, 255}, VERDE{30, 200, 60, 255};

// Left half red, right half blue: enough to see turns and mirrors.
Immagine meta_e_meta(int w, int h) {
  return dipinta(w, h, [w](int x, int) { return x < w / 2 ? ROSSO : BLU; });
}

TEST(Formato, FirmaEEstensione) {
  const Immagine img = tinta(4, 4, VERDE);
  EXPECT_EQ(formato_da_firma(jpeg(img)), Formato::Jpeg);
  EXPECT_EQ(formato_da_firma(png(img)), Formato::Png);
  EXPECT_EQ(formato_da_firma(webp(img)), Formato::Webp);
  EXPECT_EQ(formato_da_firma(bmp(img)), Formato::Bmp);
  EXPECT_EQ(formato_da_firma(gif(4, 4, {VERDE})), Formato::Gif);
  const Byte corto{0xFF, 0xD8}, riff_altro{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  EXPECT_EQ(formato_da_firma(corto), Formato::Sconosciuto);
  EXPECT_EQ(formato_da_firma(riff_altro), Formato::Sconosciuto);
  EXPECT_EQ(formato_da_firma(Byte{}), Formato::Sconosciuto);

  const std::pair<const char*, Formato> estensioni[] = {
      {"jpg", Formato::Jpeg}, {"JPEG", Formato::Jpeg}, {"Png", Formato::Png}, {"webp", Formato::Webp},
      {"BMP", Formato::Bmp},  {"gif", Formato::Gif},   {"tiff", Formato::Sconosciuto},
      {"", Formato::Sconosciuto}, {"jpg.bak", Formato::Sconosciuto}};
  for (auto [e, f] : estensioni) EXPECT_EQ(formato_da_estensione(e), f) << e;
}

TEST(Decodifica, OgniFormatoDaRgba) {
  const Immagine img = dipinta(40, 30, [](int x, int y) { return x < 20 ? (y < 15 ? ROSSO : VERDE) : BLU; });
  struct Caso {
    const char* nome;
    Byte dati;
    int tolleranza;
  } casi[] = {
      {"jpeg", jpeg(img), 40},   {"jpeg progressivo", jpeg(img, {.progressivo = true, .app1 = {}}), 40},
      {"png", png(img), 0},      {"webp senza perdite", webp(img), 0},
      {"webp", webp(img, false), 40}, {"bmp", bmp(img), 0},
  };
  for (const Caso& c : casi) {
    auto d = decodifica(c.dati);
    ASSERT_TRUE(d) << c.nome;
    EXPECT_EQ(d->larghezza, 40) << c.nome;
    EXPECT_EQ(d->altezza, 30) << c.nome;
    ASSERT_EQ(d->rgba.size(), 40u * 30 * 4) << c.nome;
    // Away from the edges, where lossy coding blurs the colours together.
    for (auto [x, y] : {std::pair{5, 5}, {5, 25}, {35, 5}, {35, 25}})
      EXPECT_TRUE(vicino(pixel(*d, x, y), pixel(img, x, y), c.tolleranza))
          << c.nome << " at " << x << "," << y << ": " << testo(pixel(*d, x, y));
  }
}

TEST(Decodifica, TrasparenzaEGrigioECmyk) {
  const Rgba velato{10, 200, 90, 100};
  auto p = decodifica(png(tinta(8, 8, velato)));
  ASSERT_TRUE(p);
  EXPECT_TRUE(vicino(pixel(*p, 3, 3), velato, 0)) << testo(pixel(*p, 3, 3));
  auto w = decodifica(webp(tinta(8, 8, velato)));
  ASSERT_TRUE(w);
  EXPECT_TRUE(vicino(pixel(*w, 3, 3), velato, 0)) << testo(pixel(*w, 3, 3));

  auto g = decodifica(jpeg(tinta(16, 16, {128, 128, 128, 255}), {.grigio = true, .app1 = {}}));
  ASSERT_TRUE(g);
  EXPECT_TRUE(vicino(pixel(*g, 8, 8), {128, 128, 128, 255}, 3)) << testo(pixel(*g, 8, 8));

  // Magenta ink and yellow ink: red.
  auto c = decodifica(jpeg_cmyk(16, 16, 0, 255, 255, 0));
  ASSERT_TRUE(c);
  EXPECT_TRUE(vicino(pixel(*c, 8, 8), {255, 0, 0, 255}, 10)) << testo(pixel(*c, 8, 8));
}

TEST(Decodifica, GifDaIlPrimoFotogramma) {
  auto d = decodifica(gif(30, 20, {VERDE, ROSSO, BLU}));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->larghezza, 30);
  EXPECT_EQ(d->altezza, 20);
  EXPECT_TRUE(vicino(pixel(*d, 0, 0), VERDE, 0)) << testo(pixel(*d, 0, 0));
  EXPECT_TRUE(vicino(pixel(*d, 29, 19), VERDE, 0)) << testo(pixel(*d, 29, 19));
}

TEST(Decodifica, FileRottiNonDannoNulla) {
  const Immagine img = dipinta(64, 64, [](int x, int y) { return Rgba{std::uint8_t(x * 4), std::uint8_t(y * 4), 7, 255}; });
  for (auto [nome, dati] : {std::pair{"jpeg", jpeg(img)}, {"png", png(img)}, {"webp", webp(img)}, {"bmp", bmp(img)},
                            {"gif", gif(64, 64, {VERDE})}}) {
    const Byte meta(dati.begin(), dati.begin() + long(dati.size() / 2));
    EXPECT_FALSE(decodifica(meta)) << nome << " cut in half";
    const Byte testa(dati.begin(), dati.begin() + long(std::min<std::size_t>(dati.size(), 20)));
    EXPECT_FALSE(decodifica(testa)) << nome << " header only";
  }
  EXPECT_FALSE(decodifica(Byte{}));
  EXPECT_FALSE(decodifica(Byte(100, 0x42)));
  // Unknown bytes with a picture extension: that decoder is tried, and it fails.
  Opzioni o;
  o.formato_alternativo = Formato::Png;
  EXPECT_FALSE(decodifica(Byte(100, 0x00), o));
}

TEST(Decodifica, PrimiByteBattonoEstensione) {
  Opzioni o;
  o.formato_alternativo = Formato::Jpeg;
  auto d = decodifica(png(tinta(5, 7, ROSSO)), o);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->formato, Formato::Png);
  EXPECT_EQ(d->immagine.larghezza, 5);
}

// A header may claim any size; the pixel budget is checked before the picture's buffer is
// allocated (these files would otherwise ask for gigabytes).
TEST(Decodifica, LimiteDiPixelDallIntestazione) {
  // PNG: a valid IHDR of 50000 x 50000 and nothing else.
  Byte ihdr{0, 0, 0xC3, 0x50, 0, 0, 0xC3, 0x50, 8, 6, 0, 0, 0};
  Byte grande{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Byte c = chunk_png("IHDR", ihdr);
  grande.insert(grande.end(), c.begin(), c.end());
  EXPECT_FALSE(decodifica(grande));

  // JPEG: a real small file whose frame header is patched to 60000 x 60000.
  Byte j = jpeg(tinta(16, 16, ROSSO));
  for (std::size_t i = 2; i + 9 < j.size(); ++i)
    if (j[i] == 0xFF && j[i + 1] == 0xC0) {
      j[i + 5] = 0xEA, j[i + 6] = 0x60, j[i + 7] = 0xEA, j[i + 8] = 0x60;
      break;
    }
  EXPECT_FALSE(decodifica(j));

  Opzioni o;
  // A GIF screen costs stb four canvases: a quarter of the budget in pixels.
  o.pixel_massimi = 10 * 11 * 4;
  EXPECT_TRUE(decodifica(gif(10, 11, {ROSSO}), o));
  o.pixel_massimi = 10 * 11 * 4 - 1;
  EXPECT_FALSE(decodifica(gif(10, 11, {ROSSO}), o));

  // The budget itself: the same picture passes or fails by the limit alone.
  o.pixel_massimi = 100;
  for (auto [nome, dati] : {std::pair{"jpeg", jpeg(tinta(10, 11, ROSSO))}, {"png", png(tinta(10, 11, ROSSO))},
                            {"webp", webp(tinta(10, 11, ROSSO))}, {"bmp", bmp(tinta(10, 11, ROSSO))}}) {
    EXPECT_FALSE(decodifica(dati, o)) << nome;
    o.pixel_massimi = 110;
    EXPECT_TRUE(decodifica(dati, o)) << nome;
    o.pixel_massimi = 100;
  }
}

TEST(MisuraAdattata, RegolaDelleMisure) {
  struct {
    int w, h, ew, eh;
  } casi[] = {
      {100, 50, 360, 180}, {4000, 3000, 360, 270}, {1, 1000, 1, 360}, {1000, 1, 360, 1},
      {360, 360, 360, 360}, {3, 2, 360, 240},     {16, 5, 360, 113},  // 112.5 rounds up
      {5, 16, 113, 360},   {2000, 1, 360, 1},     {1, 1, 360, 360},   {1500, 1125, 360, 270},
  };
  for (auto c : casi) {
    auto [w, h] = misura_adattata(c.w, c.h, 360, 360);
    EXPECT_EQ(w, c.ew) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.eh) << c.w << "x" << c.h;
  }
  EXPECT_EQ(misura_adattata(360, 270, 320, 240), std::make_pair(320, 240));
  EXPECT_EQ(misura_adattata(360, 180, 200, 150), std::make_pair(200, 100));
}

TEST(Orientamento, OgniValoreRaddrizza) {
  // Pixels numbered 1..6 in a 3 x 2 picture; each orientation's upright layout.
  const Immagine src = dipinta(3, 2, [](int x, int y) { return Rgba{std::uint8_t(1 + x + 3 * y), 0, 0, 255}; });
  struct {
    int o, w, h;
    std::vector<int> attesi;
  } casi[] = {
      {1, 3, 2, {1, 2, 3, 4, 5, 6}}, {2, 3, 2, {3, 2, 1, 6, 5, 4}}, {3, 3, 2, {6, 5, 4, 3, 2, 1}},
      {4, 3, 2, {4, 5, 6, 1, 2, 3}}, {5, 2, 3, {1, 4, 2, 5, 3, 6}}, {6, 2, 3, {4, 1, 5, 2, 6, 3}},
      {7, 2, 3, {6, 3, 5, 2, 4, 1}}, {8, 2, 3, {3, 6, 2, 5, 1, 4}}, {0, 3, 2, {1, 2, 3, 4, 5, 6}},
      {9, 3, 2, {1, 2, 3, 4, 5, 6}},
  };
  for (const auto& c : casi) {
    Immagine r = orienta(src, c.o);
    ASSERT_EQ(r.larghezza, c.w) << c.o;
    ASSERT_EQ(r.altezza, c.h) << c.o;
    std::vector<int> visti;
    for (int y = 0; y < r.altezza; ++y)
      for (int x = 0; x < r.larghezza; ++x) visti.push_back(pixel(r, x, y).r);
    EXPECT_EQ(visti, c.attesi) << "orientation " << c.o;
  }
}

TEST(Orientamento, LettoDaJpegPngWebp) {
  const Immagine img = tinta(8, 8, ROSSO);
  for (bool le : {false, true}) {
    EXPECT_EQ(orientamento_exif(jpeg(img, {.app1 = {app1_exif(6, le)}})), 6) << le;
    Byte t = tiff_orientamento(8, le);
    EXPECT_EQ(orientamento_exif(png(img, &t)), 8) << le;
  }
  // Written as a LONG by some cameras and tools.
  for (bool le : {false, true}) {
    EXPECT_EQ(orientamento_exif(jpeg(img, {.app1 = {app1_exif(6, le, 4)}})), 6) << le;
    EXPECT_EQ(orientamento_tiff(tiff_orientamento(8, le, 4)), 8) << le;
    EXPECT_EQ(orientamento_tiff(tiff_orientamento(9, le, 4)), 1) << le;
  }
  // A non-EXIF APP1 (XMP) before the EXIF one is skipped.
  const std::string xmp = "http://ns.adobe.com/xap/1.0/";
  Byte a_xmp(xmp.begin(), xmp.end());
  a_xmp.push_back(0);
  EXPECT_EQ(orientamento_exif(jpeg(img, {.app1 = {a_xmp, app1_exif(3)}})), 3);
  EXPECT_EQ(orientamento_exif(jpeg(img)), 1);
  EXPECT_EQ(orientamento_exif(png(img)), 1);

  // WebP: an EXIF chunk appended to a simple file (the reader only walks chunks).
  Byte w = webp(img);
  Byte t = tiff_orientamento(5);
  Byte chunk{'E', 'X', 'I', 'F', std::uint8_t(t.size()), 0, 0, 0};
  chunk.insert(chunk.end(), t.begin(), t.end());
  w.insert(w.end(), chunk.begin(), chunk.end());
  EXPECT_EQ(orientamento_exif(w), 5);
}

TEST(Orientamento, ExifStortoVale1) {
  Byte base = tiff_orientamento(6);
  std::vector<Byte> storti;
  // Cut anywhere before the end of the orientation entry.
  for (std::size_t n = 0; n < 8 + 2 + 24; ++n) storti.emplace_back(base.begin(), base.begin() + long(n));
  Byte ifd_fuori = base;
  ifd_fuori[7] = 0xF0;  // IFD0 beyond the block
  storti.push_back(ifd_fuori);
  Byte troppe = base;
  troppe[8] = 0xFF, troppe[9] = 0xFF;  // 65535 entries claimed, none of them the orientation
  troppe[8 + 2 + 12 + 1] = 0x13;
  storti.push_back(troppe);
  Byte valore = base;
  valore[8 + 2 + 12 + 8 + 1] = 9;  // orientation 9 does not exist
  storti.push_back(valore);
  Byte tipo = base;
  tipo[8 + 2 + 12 + 3] = 4;  // a LONG whose value field holds a SHORT's bytes: 0x00060000
  storti.push_back(tipo);
  Byte due_long = base;
  due_long[8 + 2 + 12 + 3] = 4, due_long[8 + 2 + 12 + 7] = 2;  // two LONGs: the field is an offset
  storti.push_back(due_long);
  Byte razionale = base;
  razionale[8 + 2 + 12 + 3] = 5;  // RATIONAL: no orientation type
  storti.push_back(razionale);
  for (std::size_t i = 0; i < storti.size(); ++i) EXPECT_EQ(orientamento_tiff(storti[i]), 1) << i;
  // Still upright as decoded inside a picture.
  Byte app1{'E', 'x', 'i', 'f', 0, 0};
  app1.insert(app1.end(), troppe.begin(), troppe.end());
  EXPECT_EQ(orientamento_exif(jpeg(tinta(8, 8, ROSSO), {.app1 = {app1}})), 1);
}

TEST(Anteprima, MisuraDaIntestazioneAncheConRiduzione) {
  // 1500 x 1125 is decoded at 1/4 (375 x 282); fitting that would give 360 x 271, while the
  // rule on the real size gives 360 x 270.
  const Byte j = jpeg(meta_e_meta(1500, 1125), {.qualita = 80, .app1 = {}});
  Opzioni o;
  o.box_larghezza = o.box_altezza = 360;
  auto d = decodifica(j, o);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->immagine.larghezza, 375);
  EXPECT_EQ(d->immagine.altezza, 282);
  EXPECT_EQ(d->larghezza_originale, 1500);
  EXPECT_EQ(d->altezza_originale, 1125);

  auto a = anteprima(j, "jpg", 360);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->larghezza, 360);
  EXPECT_EQ(a->altezza, 270);
  EXPECT_TRUE(vicino(pixel(*a, 40, 135), ROSSO, 30)) << testo(pixel(*a, 40, 135));
  EXPECT_TRUE(vicino(pixel(*a, 320, 135), BLU, 30)) << testo(pixel(*a, 320, 135));
}

TEST(Anteprima, PiccoleIngranditeColoriIntatti) {
  const Rgba velato{200, 100, 50, 128};
  auto a = anteprima(png(tinta(100, 50, velato)), "png", 360);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->larghezza, 360);
  EXPECT_EQ(a->altezza, 180);
  // Resampling a flat colour must keep it, alpha included (no darkened, premultiplied rims).
  for (auto [x, y] : {std::pair{0, 0}, {359, 179}, {180, 90}})
    EXPECT_TRUE(vicino(pixel(*a, x, y), velato, 1)) << testo(pixel(*a, x, y));

  auto b = anteprima(gif(1, 1000, {VERDE}), "gif", 360);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->larghezza, 1);
  EXPECT_EQ(b->altezza, 360);
}

TEST(Anteprima, Orientamento6InPiedi) {
  // Stored 64 x 32 with red on the left; the camera was turned: upright it is 32 x 64 with
  // red on top. The orientation stored as a SHORT and as a LONG.
  for (int tipo : {3, 4}) {
    const Byte j = jpeg(meta_e_meta(64, 32), {.app1 = {app1_exif(6, false, tipo)}});
    auto a = anteprima(j, "jpg", 360);
    ASSERT_TRUE(a) << tipo;
    EXPECT_EQ(a->larghezza, 180) << tipo;
    EXPECT_EQ(a->altezza, 360) << tipo;
    EXPECT_TRUE(vicino(pixel(*a, 90, 40), ROSSO, 30)) << tipo << " " << testo(pixel(*a, 90, 40));
    EXPECT_TRUE(vicino(pixel(*a, 90, 320), BLU, 30)) << tipo << " " << testo(pixel(*a, 90, 320));
  }

  // Large and turned: shrinking while decoding and the turned box work together.
  const Byte g = jpeg(meta_e_meta(3000, 1500), {.qualita = 70, .app1 = {app1_exif(8)}});
  auto b = anteprima(g, "jpg", 360);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->larghezza, 180);
  EXPECT_EQ(b->altezza, 360);
  // Turned counter-clockwise: the right (blue) half comes on top.
  EXPECT_TRUE(vicino(pixel(*b, 90, 40), BLU, 30)) << testo(pixel(*b, 90, 40));
  EXPECT_TRUE(vicino(pixel(*b, 90, 320), ROSSO, 30)) << testo(pixel(*b, 90, 320));
}

TEST(Anteprima, EstensioneSoloSenzaFirma) {
  // A PNG called scan.dat: its first bytes decide.
  auto a = anteprima(png(tinta(20, 10, ROSSO)), "dat", 360);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->larghezza, 360);
  EXPECT_FALSE(anteprima(Byte(64, 1), "jpg", 360));
  EXPECT_FALSE(anteprima(Byte{}, "png", 360));
}

}  // namespace
