/*
 * Turns the bytes of a picture file into RGBA pixels, and those into an upright preview of a
 * wanted size. The format is told from the first bytes, which choose the decoder; resampling is
 * handed to dettaglio::ricampiona. The preview path reads the orientation, decodes, computes the
 * target size, resamples if needed and rotates last. Failure travels up as an empty optional, and
 * no state is kept between calls.
 */
#include "immagini/immagine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "immagini/decodificatori.h"

namespace immagini {

Formato formato_da_firma(std::span<const std::uint8_t> d) {
  auto inizia = [&](std::size_t da, std::string_view s) {
    // The length test comes before memcmp, so empty or truncated data matches nothing and is not
    // read past its end.
    return d.size() >= da + s.size() && std::memcmp(d.data() + da, s.data(), s.size()) == 0;
  };
  if (inizia(0, "\xFF\xD8\xFF")) return Formato::Jpeg;
  if (inizia(0, "\x89PNG\r\n\x1A\n")) return Formato::Png;
  // RIFF is a container shared with other kinds of file, so the tag at byte 8 must match too.
  if (inizia(0, "RIFF") && inizia(8, "WEBP")) return Formato::Webp;
  if (inizia(0, "GIF87a") || inizia(0, "GIF89a")) return Formato::Gif;
  if (inizia(0, "BM")) return Formato::Bmp;
  return Formato::Sconosciuto;
}

Formato formato_da_estensione(std::string_view e) {
  std::string minuscola(e);
  for (char& c : minuscola)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (minuscola == "jpg" || minuscola == "jpeg") return Formato::Jpeg;
  if (minuscola == "png") return Formato::Png;
  if (minuscola == "webp") return Formato::Webp;
  if (minuscola == "bmp") return Formato::Bmp;
  if (minuscola == "gif") return Formato::Gif;
  return Formato::Sconosciuto;
}

std::optional<Decodificata> decodifica(std::span<const std::uint8_t> dati, const Opzioni& o) {
  Formato f = formato_da_firma(dati);
  // The signature wins over the caller's hint: PNG bytes with a Jpeg hint still go to the PNG
  // decoder.
  if (f == Formato::Sconosciuto) f = o.formato_alternativo;
  switch (f) {
    case Formato::Jpeg: return dettaglio::decodifica_jpeg(dati, o);
    case Formato::Png: return dettaglio::decodifica_png(dati, o);
    case Formato::Webp: return dettaglio::decodifica_webp(dati, o);
    case Formato::Bmp: return dettaglio::decodifica_bmp(dati, o);
    case Formato::Gif: return dettaglio::decodifica_gif(dati, o);
    case Formato::Sconosciuto: break;
  }
  return std::nullopt;
}

std::optional<Immagine> decodifica(std::span<const std::uint8_t> dati) {
  auto d = decodifica(dati, Opzioni{});
  if (!d) return std::nullopt;
  // A member of a local is not moved implicitly on return; without the move the whole pixel buffer
  // would be copied.
  return std::move(d->immagine);
}

std::pair<int, int> misura_adattata(int w, int h, int bw, int bh) {
  if (w <= 0 || h <= 0) return {1, 1};
  const double r = std::min(double(bw) / double(w), double(bh) / double(h));
  // std::round takes halves away from zero.
  const double nw = std::round(double(w) * r), nh = std::round(double(h) * r);
  // 1000 x 1 into 100 x 100 gives a ratio of 0.1 and a height that rounds to 0, raised here to 1.
  return {std::max(1, static_cast<int>(nw)), std::max(1, static_cast<int>(nh))};
}

std::optional<Immagine> ridimensiona(const Immagine& img, int w, int h) {
  if (w <= 0 || h <= 0 || img.larghezza <= 0 || img.altezza <= 0) return std::nullopt;
  if (w == img.larghezza && h == img.altezza) return img;
  Immagine out;
  out.larghezza = w;
  out.altezza = h;
  out.rgba.resize(std::size_t(w) * std::size_t(h) * 4);
  if (!dettaglio::ricampiona(img, out)) return std::nullopt;
  return out;
}

// Walks the output and looks up the source of each pixel. With orientation 6 a 4 x 2 picture
// becomes 2 x 4, and its top left pixel comes from (0, 1), the stored bottom left. The buffer must
// hold width x height x 4 bytes.
Immagine orienta(Immagine img, int o) {
  if (o < 2 || o > 8 || img.larghezza <= 0 || img.altezza <= 0) return img;
  const int W = img.larghezza, H = img.altezza;
  const bool scambia = o >= 5;
  Immagine out;
  out.larghezza = scambia ? H : W;
  out.altezza = scambia ? W : H;
  out.rgba.resize(img.rgba.size());
  const auto* src = img.rgba.data();
  auto* dst = out.rgba.data();
  for (int y = 0; y < out.altezza; ++y) {
    for (int x = 0; x < out.larghezza; ++x) {
      int sx = x, sy = y;
      switch (o) {
        case 2: sx = W - 1 - x; break;
        case 3: sx = W - 1 - x, sy = H - 1 - y; break;
        case 4: sy = H - 1 - y; break;
        case 5: sx = y, sy = x; break;
        case 6: sx = y, sy = H - 1 - x; break;
        case 7: sx = W - 1 - y, sy = H - 1 - x; break;
        case 8: sx = W - 1 - y, sy = x; break;
      }
      std::memcpy(dst + (std::size_t(y) * out.larghezza + x) * 4, src + (std::size_t(sy) * W + sx) * 4, 4);
    }
  }
  return out;
}

std::optional<Immagine> anteprima(std::span<const std::uint8_t> dati, std::string_view estensione, int lato) {
  if (lato <= 0) return std::nullopt;
  // Read from the file's bytes, since Immagine has no field for it. It goes by signature alone, so
  // a file recognised just by its extension counts as 1.
  const int orient = orientamento_exif(dati);
  // The fit is taken on the upright picture; for a picture stored on its side the box is
  // turned instead, so that shrinking and resampling run before the (cheap) rotation.
  const bool scambia = orient >= 5 && orient <= 8;
  Opzioni o;
  o.formato_alternativo = formato_da_estensione(estensione);
  o.box_larghezza = lato;
  o.box_altezza = lato;
  auto d = decodifica(dati, o);
  if (!d) return std::nullopt;
  // From the size in the header, not the shrunk one, so that shrinking never moves the
  // rounding of the final size.
  auto [tw, th] = scambia ? misura_adattata(d->altezza_originale, d->larghezza_originale, lato, lato)
                          : misura_adattata(d->larghezza_originale, d->altezza_originale, lato, lato);
  // Back to the stored axes, as the rotation is still to come: 4000 x 3000 with orientation 6 and
  // side 256 fits upright as 192 x 256, is resampled to 256 x 192, and orienta then swaps the
  // sides.
  if (scambia) std::swap(tw, th);
  Immagine img = std::move(d->immagine);
  if (img.larghezza != tw || img.altezza != th) {
    auto r = ridimensiona(img, tw, th);
    if (!r) return std::nullopt;
    img = std::move(*r);
  }
  return orienta(std::move(img), orient);
}

}  // namespace immagini
