// One preview from a file, as a whole process: read, decode at a reduced scale, turn
// upright, fit into 360 x 360 and write it as a JPEG (what vipsthumbnail does).
#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "immagini/immagine.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "uso: anteprima_file <immagine> <uscita.jpg>\n");
    return 2;
  }
  std::ifstream f(argv[1], std::ios::binary);
  std::vector<std::uint8_t> dati((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  auto a = immagini::anteprima(dati, "", 360);
  if (!a) return 1;
  FILE* out = std::fopen(argv[2], "wb");
  if (!out) return 1;
  jpeg_compress_struct ci;
  jpeg_error_mgr err;
  ci.err = jpeg_std_error(&err);
  jpeg_create_compress(&ci);
  jpeg_stdio_dest(&ci, out);
  ci.image_width = JDIMENSION(a->larghezza);
  ci.image_height = JDIMENSION(a->altezza);
  ci.input_components = 4;
  ci.in_color_space = JCS_EXT_RGBA;
  jpeg_set_defaults(&ci);
  jpeg_set_quality(&ci, 75, TRUE);
  jpeg_start_compress(&ci, TRUE);
  while (ci.next_scanline < ci.image_height) {
    JSAMPROW r = &a->rgba[std::size_t(ci.next_scanline) * a->larghezza * 4];
    jpeg_write_scanlines(&ci, &r, 1);
  }
  jpeg_finish_compress(&ci);
  jpeg_destroy_compress(&ci);
  std::fclose(out);
  return 0;
}
