// JPEG through libjpeg-turbo, with DCT-scaled decoding when the caller needs far fewer
// pixels than the file holds (the inverse transform then runs on 1/2, 1/4 or 1/8 blocks).
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "immagini/decodificatori.h"

namespace immagini::dettaglio {
namespace {

// Progressive files may carry any number of scans, each one a full pass over the
// coefficients: cap them so that a crafted file cannot keep a loader busy for minutes.
constexpr int SCANSIONI_MASSIME = 500;
// Working memory of the library itself (coefficient buffers of progressive files).
constexpr long MEMORIA_MASSIMA = 512L * 1024 * 1024;

struct Errore {
  jpeg_error_mgr base;
  std::jmp_buf salto;
};

[[noreturn]] void esci(j_common_ptr c) { std::longjmp(reinterpret_cast<Errore*>(c->err)->salto, 1); }

void messaggio(j_common_ptr c, int livello) {
  // A truncated file would otherwise come out with a grey lower part: treat it as broken.
  if (livello < 0 && c->err->msg_code == JWRN_JPEG_EOF) esci(c);
}

void nessun_testo(j_common_ptr) {}

void progresso(j_common_ptr c) {
  auto* d = reinterpret_cast<j_decompress_ptr>(c);
  if (d->input_scan_number > SCANSIONI_MASSIME) esci(c);
}

void cmyk_in_rgba(const std::uint8_t* cmyk, std::uint8_t* rgba, int n, bool adobe) {
  for (int i = 0; i < n; ++i) {
    int c = cmyk[4 * i], m = cmyk[4 * i + 1], y = cmyk[4 * i + 2], k = cmyk[4 * i + 3];
    // Adobe writes CMYK inverted; plain CMYK is stored as ink amounts.
    if (!adobe) {
      c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    }
    rgba[4 * i] = static_cast<std::uint8_t>(c * k / 255);
    rgba[4 * i + 1] = static_cast<std::uint8_t>(m * k / 255);
    rgba[4 * i + 2] = static_cast<std::uint8_t>(y * k / 255);
    rgba[4 * i + 3] = 255;
  }
}

// The smallest scale 1/d (d in 8, 4, 2) whose output still covers the final fit, so that
// the resampler afterwards only ever shrinks.
unsigned denominatore(const jpeg_decompress_struct& ci, const Opzioni& o) {
  if (o.box_larghezza <= 0 || o.box_altezza <= 0) return 1;
  const auto [fw, fh] = misura_adattata(static_cast<int>(ci.image_width), static_cast<int>(ci.image_height),
                                        o.box_larghezza, o.box_altezza);
  for (unsigned d : {8u, 4u, 2u}) {
    unsigned w = (ci.image_width + d - 1) / d, h = (ci.image_height + d - 1) / d;
    if (w >= static_cast<unsigned>(fw) && h >= static_cast<unsigned>(fh)) return d;
  }
  return 1;
}

}  // namespace

std::optional<Decodificata> decodifica_jpeg(std::span<const std::uint8_t> dati, const Opzioni& o) {
  if (dati.empty()) return std::nullopt;
  // Everything with a destructor lives before setjmp: a longjmp must skip no destructor.
  std::optional<Decodificata> esito(std::in_place);
  std::vector<std::uint8_t> riga_cmyk;
  jpeg_decompress_struct ci;
  Errore err;
  jpeg_progress_mgr prog;
  std::memset(&ci, 0, sizeof ci);
  ci.err = jpeg_std_error(&err.base);
  err.base.error_exit = esci;
  err.base.emit_message = messaggio;
  err.base.output_message = nessun_testo;
  if (setjmp(err.salto)) {
    jpeg_destroy_decompress(&ci);
    return std::nullopt;
  }
  jpeg_create_decompress(&ci);
  ci.mem->max_memory_to_use = MEMORIA_MASSIMA;
  prog.progress_monitor = progresso;
  ci.progress = &prog;
  jpeg_mem_src(&ci, dati.data(), static_cast<unsigned long>(dati.size()));
  if (jpeg_read_header(&ci, TRUE) != JPEG_HEADER_OK || !entro_limite(ci.image_width, ci.image_height, o)) {
    jpeg_destroy_decompress(&ci);
    return std::nullopt;
  }
  const bool cmyk = ci.jpeg_color_space == JCS_CMYK || ci.jpeg_color_space == JCS_YCCK;
  ci.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  ci.scale_num = 1;
  ci.scale_denom = denominatore(ci, o);
  jpeg_start_decompress(&ci);

  Decodificata& d = *esito;
  d.formato = Formato::Jpeg;
  d.larghezza_originale = static_cast<int>(ci.image_width);
  d.altezza_originale = static_cast<int>(ci.image_height);
  d.immagine.larghezza = static_cast<int>(ci.output_width);
  d.immagine.altezza = static_cast<int>(ci.output_height);
  const std::size_t passo = std::size_t(ci.output_width) * 4;
  d.immagine.rgba.resize(passo * ci.output_height);
  if (cmyk) riga_cmyk.resize(passo);
  while (ci.output_scanline < ci.output_height) {
    std::uint8_t* riga = d.immagine.rgba.data() + passo * ci.output_scanline;
    JSAMPROW destinazione = cmyk ? riga_cmyk.data() : riga;
    if (jpeg_read_scanlines(&ci, &destinazione, 1) != 1) {
      jpeg_destroy_decompress(&ci);
      return std::nullopt;
    }
    if (cmyk) cmyk_in_rgba(riga_cmyk.data(), riga, static_cast<int>(ci.output_width), ci.saw_Adobe_marker);
  }
  jpeg_finish_decompress(&ci);
  jpeg_destroy_decompress(&ci);
  return esito;
}

}  // namespace immagini::dettaglio
