/*
 * Folds the draw data into one 64-bit number by feeding it, in a fixed order, to a running hash
 * that starts from the same seed on each call. Display values and commands go in word by word,
 * while vertex and index buffers go in as raw bytes. The order of the calls is part of the result.
 */
#include "piattaforma/impronta_frame.h"

#include <cstring>

namespace piattaforma {
namespace {

// A 64-bit multiply-and-rotate mix over whole words; fast on a megabyte of vertices.
class Mescola {
 public:
  void parola(std::uint64_t v) {
    h_ ^= v * 0x9E3779B97F4A7C15ull;
    h_ = (h_ << 27 | h_ >> 37) * 0xC2B2AE3D27D4EB4Full + 0x165667B19E3779F9ull;
  }
  void byte(const void* p, std::size_t n) {
    const unsigned char* c = static_cast<const unsigned char*>(p);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      std::uint64_t v;
      std::memcpy(&v, c + i, 8);
      parola(v);
    }
    // The last 0 to 7 bytes are padded with zeros, and the low 8 bits of the length go into the
    // top byte, so that padding and real zeros differ: for n = 20, two whole words are mixed, then
    // 4 bytes with 20 in the top byte.
    std::uint64_t resto = 0;
    std::memcpy(&resto, c + i, n - i);
    parola(resto ^ (static_cast<std::uint64_t>(n) << 56));
  }
  // Hashes the bits, not the value: 0.0 and -0.0 give different results.
  void reale(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    parola(b);
  }
  std::uint64_t valore() const { return h_ ^ (h_ >> 31); }

 private:
  std::uint64_t h_ = 0x84222325CBF29CE4ull;
};

}  // namespace

std::uint64_t impronta_frame(const ImDrawData& d, std::uint64_t generazione_texture) {
  Mescola m;
  m.parola(generazione_texture);
  m.parola(d.Valid ? 1u : 0u);
  m.reale(d.DisplayPos.x);
  m.reale(d.DisplayPos.y);
  m.reale(d.DisplaySize.x);
  m.reale(d.DisplaySize.y);
  m.reale(d.FramebufferScale.x);
  m.reale(d.FramebufferScale.y);
  m.parola(static_cast<std::uint64_t>(d.CmdListsCount));
  for (int i = 0; i < d.CmdListsCount; ++i) {
    const ImDrawList* l = d.CmdLists[i];
    m.byte(l->VtxBuffer.Data, static_cast<std::size_t>(l->VtxBuffer.Size) * sizeof(ImDrawVert));
    m.byte(l->IdxBuffer.Data, static_cast<std::size_t>(l->IdxBuffer.Size) * sizeof(ImDrawIdx));
    for (const ImDrawCmd& c : l->CmdBuffer) {
      m.reale(c.ClipRect.x);
      m.reale(c.ClipRect.y);
      m.reale(c.ClipRect.z);
      m.reale(c.ClipRect.w);
      m.parola(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(c.TextureId)));
      m.parola(c.VtxOffset);
      m.parola(c.IdxOffset);
      m.parola(c.ElemCount);
      // A callback may draw anything: such a frame never matches another.
      static std::uint64_t richiami = 0;
      if (c.UserCallback) m.parola(++richiami);
    }
  }
  return m.valore();
}

}  // namespace piattaforma
