#pragma once
// PINs of the map as sprites: each distinct look (colour, symbol, highlighted, display
// scale) is painted once by disegna_pin into a scratch draw list, rasterised on the CPU as
// the renderer would (pixel centres, the font texture sampled bilinearly, straight-alpha
// blending), and packed into a texture page. A PIN then costs one textured quad, its tip
// snapped to the display's pixel grid, where the vector painter would cost over a hundred
// vertices.
#include <imgui.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mappa/copertura.h"
#include "piattaforma/servizi_ui.h"

namespace mappa {

class AtlantePin {
 public:
  // A look ready to be drawn; `pagina` < 0: it cannot be a sprite (see prepara).
  struct Aspetto {
    int pagina = -1;
    ImVec2 uv0, uv1;
    ImVec2 da_punta;   // quad's top-left corner from the tip, logical pixels
    ImVec2 misura;     // quad's size, logical pixels
    // Its rows of device pixels, from the tip snapped to the grid: righe[prima_riga, +n).
    int prima_riga = 0, n_righe = 0, dy = 0;
  };

  // At the start of a frame: forgets every look when the display scale or the font
  // texture changed, or when the pages grew past their budget.
  void inizia_frame(const ImDrawList* painter, float scala);

  // The look's index, rasterised now when it is new. -1 when the colour is not opaque or
  // the font texture's pixels are not at hand: the caller paints the vector PIN.
  int prepara(const ImDrawList* painter, ImU32 colore, std::string_view simbolo, bool evidenziato);

  // Sends the pages that changed to the toolkit, once a frame, before the first disegna:
  // a page's texture is replaced only while no draw data of the frame names it.
  void carica(piattaforma::ServiziUi& servizi);

  // The texture of the look's page (after carica).
  ImTextureID texture(int aspetto) const;
  // One quad for the look `aspetto` with its tip at (x, y), in the painter's current
  // texture when that is the look's page (no switch of draw command), else in its own.
  void disegna(ImDrawList* painter, int aspetto, float x, float y) const;
  // For disegna with the same arguments: whether every pixel it would paint is covered in
  // `c`; and marking in `c` the pixels it paints opaque.
  bool coperto(const Copertura& c, int aspetto, float x, float y) const;
  void copri(Copertura& c, int aspetto, float x, float y) const;

  std::size_t aspetti() const { return aspetti_.size(); }
  std::size_t pagine() const { return pagine_.size(); }

  static constexpr int LATO_PAGINA = 512;
  static constexpr std::size_t PAGINE_MASSIME = 16;

 private:
  // One row of a look, device pixels from the tip: [x0, x1) painted at all, [o0, o1) opaque
  // with opaque neighbours (empty when none).
  struct Riga {
    int x0, x1, o0, o1;
  };
  struct Pagina {
    std::vector<std::uint8_t> rgba;  // LATO_PAGINA squared, straight alpha
    piattaforma::TexturePtr texture;
    bool cambiata = false;
    int x = 0, y = 0, altezza_riga = 0;  // shelf packing
  };
  struct Chiave {
    ImU32 colore;
    bool evidenziato;
    std::string simbolo;
    bool operator==(const Chiave&) const = default;
  };
  struct HashChiave {
    std::size_t operator()(const Chiave& k) const noexcept;
  };

  bool rasterizza(const ImDrawList* painter, ImU32 colore, std::string_view simbolo, bool evidenziato,
                  Aspetto& out);
  void svuota();

  float scala_ = 0.0f;
  const void* pixel_font_ = nullptr;
  std::vector<Pagina> pagine_;
  std::vector<Aspetto> aspetti_;
  std::vector<Riga> righe_;
  std::unordered_map<Chiave, int, HashChiave> indice_;
};

// The straight-alpha RGBA pixels that the renderer would paint for the triangles of
// `lista`, over a transparent background, for the pixels [x0, x0 + w) x [y0, y0 + h) at
// `scala` pixels per logical pixel. The font texture of `atlante` is sampled for every
// triangle; false when its pixels are not in memory.
bool rasterizza_lista(const ImDrawList& lista, const ImFontAtlas& atlante, float scala, int x0, int y0, int w,
                      int h, std::vector<std::uint8_t>& rgba);

}  // namespace mappa
