/*
 * Runs a scene in an ImGui context with no window and lets a test act as the user. Input calls
 * only change pending state; frame() hands it to ImGui, runs the scene and renders, while
 * observers record widgets and texts and raccogli() copies the triangles. Searches and colour
 * lookups read those records, so they describe the last recorded frame and need one to have run.
 * Gestures such as clic() are series of input changes with a frame after each.
 */
#include "support/ui/driver.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <unordered_map>

#include "interfaccia/stile.h"
#include "interfaccia/testo.h"
#include "piattaforma/finestra/ganci/ganci_imgui.h"

namespace test_ui {

namespace {
// Tells the font atlas from the textures of ServiziFinti, whose ids start at 0x1000.
constexpr std::uintptr_t ID_ATLANTE = 0x1;
}

ImFontAtlas* atlante_condiviso() {
  static ImFontAtlas* atlante = [] {
    auto* a = new ImFontAtlas();  // lives for the whole process, shared by every context
    interfaccia::carica_font(*a, 1.0f);
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    // Asking for the pixels builds the atlas, so the fonts must be loaded first. The atlas keeps
    // the RGBA copy, which the colour lookups read later.
    a->GetTexDataAsRGBA32(&px, &w, &h);
    a->SetTexID(reinterpret_cast<ImTextureID>(ID_ATLANTE));
    return a;
  }();
  return atlante;
}

bool TestoVisto::visibile() const {
  // Strict comparisons: an area that only touches the clip edge is hidden. Text at x 90, 10 wide,
  // with clip_min.x 100 gives 100 > 100, false.
  return pos.x + dimensione_area.x > clip_min.x && pos.x < clip_max.x &&
         pos.y + dimensione_area.y > clip_min.y && pos.y < clip_max.y;
}

struct Driver::Osservatori : piattaforma::OsservatoreElementi, interfaccia::OsservatoreTesti {
  Driver* d = nullptr;
  std::unordered_map<ImGuiID, std::string> etichette;  // for the toolkit's debug tools

  void elemento_aggiunto(ImGuiContext* ctx, ImVec2 min, ImVec2 max, ImGuiID id) override {
    if (ctx != d->ctx_) return;
    ElementoVisto e;
    e.id = id;
    e.min = min;
    e.max = max;
    if (ctx->CurrentWindow) {
      // Name and clip are copied now because the current window changes as the scene goes on.
      e.finestra = ctx->CurrentWindow->Name;
      e.clip_min = ctx->CurrentWindow->ClipRect.Min;
      e.clip_max = ctx->CurrentWindow->ClipRect.Max;
    }
    d->elementi_.push_back(std::move(e));
  }
  void elemento_descritto(ImGuiContext* ctx, ImGuiID id, const char* etichetta, int stato) override {
    if (ctx != d->ctx_) return;
    // Searched from the back, so that when an id occurs twice in a frame the description goes to
    // the latest entry. An id that was not added is ignored.
    for (auto it = d->elementi_.rbegin(); it != d->elementi_.rend(); ++it) {
      if (it->id != id) continue;
      it->etichetta = etichetta ? etichetta : "";
      // ImGui hides what follows "##": "Save##2" is shown as "Save" and "##list" as nothing.
      // Without the mark, find gives npos and substr keeps the whole label.
      std::size_t k = it->etichetta.find("##");
      it->visibile_ = it->etichetta.substr(0, k);
      it->stato = stato;
      etichette[id] = it->etichetta;
      break;
    }
  }
  const char* etichetta_di(ImGuiContext*, ImGuiID id) override {
    auto it = etichette.find(id);
    return it == etichette.end() ? nullptr : it->second.c_str();
  }
  void testo_disegnato(const interfaccia::TestoDisegnato& t) override {
    TestoVisto v;
    v.testo = t.testo;
    v.pos = t.pos;
    v.dimensione_area = t.dimensione_area;
    v.dimensione = t.dimensione;
    v.colore = t.colore;
    v.grassetto = t.grassetto;
    v.spaziatura = t.spaziatura;
    v.clip_min = t.clip_min;
    v.clip_max = t.clip_max;
    v.finestra = t.finestra;
    d->testi_.push_back(std::move(v));
  }
};

Driver::Driver(ImVec2 dimensione) : Driver(dimensione, 1.0f) {}

Driver::Driver(ImVec2 dimensione, float densita)
    : dim_(dimensione),
      adesso_(std::make_shared<Orologio::time_point>(Orologio::time_point(std::chrono::hours(1000)))),
      oss_(std::make_unique<Osservatori>()) {
  // Must be set before the observers are registered below, since their callbacks go through `d`.
  oss_->d = this;
  // Zero, negative and NaN densities all fail the comparison and become 1.
  densita_ = densita > 0.0f ? densita : 1.0f;
  ImFontAtlas* atlante = atlante_condiviso();
  if (densita_ != 1.0f) {
    atlante_proprio_ = std::make_unique<ImFontAtlas>();
    interfaccia::carica_font(*atlante_proprio_, densita_);
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    atlante_proprio_->GetTexDataAsRGBA32(&px, &w, &h);
    atlante_proprio_->SetTexID(reinterpret_cast<ImTextureID>(ID_ATLANTE));
    atlante = atlante_proprio_.get();
  }
  ctx_ = ImGui::CreateContext(atlante);
  // CreateContext does not replace a context that is already current, so without this line GetIO
  // could configure another driver's.
  ImGui::SetCurrentContext(ctx_);
  ImGuiIO& io = ImGui::GetIO();
  // With no file names ImGui neither loads nor saves window positions, so one test's layout cannot
  // reach the next through the disk.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.DisplaySize = dim_;
  io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors;
  // An identity map: an ImGuiKey is also its own index in KeysDown, which is how applica_input
  // uses it.
  for (int k = 0; k < ImGuiKey_COUNT; ++k) io.KeyMap[k] = k;
  // The toolkit's own copy and paste go through the headless clipboard.
  io.ClipboardUserData = &servizi_;
  // Plain function pointers cannot capture, so the services arrive through the user data set
  // above.
  io.SetClipboardTextFn = [](void* u, const char* t) { static_cast<ServiziFinti*>(u)->appunti = t ? t : ""; };
  io.GetClipboardTextFn = [](void* u) -> const char* { return static_cast<ServiziFinti*>(u)->appunti.c_str(); };
  interfaccia::applica_aspetto();
  piattaforma::osserva_elementi(ctx_, oss_.get());
  interfaccia::osserva_testi(oss_.get());
}

Driver::~Driver() {
  // Both hooks are cleared while `oss_` is still alive; left in place they would point to freed
  // memory. The context goes next, before the members free the atlas it may be using.
  interfaccia::osserva_testi(nullptr);
  piattaforma::osserva_elementi(ctx_, nullptr);
  ImGui::DestroyContext(ctx_);
  // The fonts of the other drivers are those of the shared atlas again.
  if (atlante_proprio_) {
    ImFontAtlas* a = atlante_condiviso();
    interfaccia::carica_font(*a, 1.0f);
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    a->GetTexDataAsRGBA32(&px, &w, &h);
    a->SetTexID(reinterpret_cast<ImTextureID>(ID_ATLANTE));
  }
}

std::function<Orologio::time_point()> Driver::orologio() const {
  auto t = adesso_;
  // The closure shares ownership of the time and reads it at each call, so it follows later
  // changes and stays valid after the driver is gone.
  return [t] { return *t; };
}

void Driver::applica_input() {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = dim_;
  io.DisplayFramebufferScale = ImVec2(densita_, densita_);
  const auto t = *adesso_;
  float dt = primo_frame_ ? 1.0f / 60.0f : std::chrono::duration<float>(t - ultimo_frame_).count();
  // ImGui needs a positive step. A clock moved by 50 ms gives 0.05; one that stood still gives
  // 1/60, so ImGui's time advances although `adesso_` does not.
  io.DeltaTime = dt > 1e-4f ? dt : 1.0f / 60.0f;
  ultimo_frame_ = t;
  primo_frame_ = false;
  // Applied before the driver's own state, so the mouse and modifier values written below win over
  // what the queue sets.
  if (coda_) coda_->applica(io);

  io.MousePos = mouse_;
  for (int i = 0; i < 5; ++i) io.MouseDown[i] = giu_[i];
  io.MouseWheel = rotella_;
  // The wheel counts for one frame only, unlike the buttons, which stay down until released.
  rotella_ = 0;
  // Releases come before presses. A key from tasto() is down for one frame and then returns to its
  // held state; pressed again for the very next frame it stays down, and ImGui sees one long
  // press.
  for (ImGuiKey k : tasti_da_rilasciare_) io.KeysDown[k] = tasti_tenuti_[k];
  tasti_da_rilasciare_.clear();
  for (ImGuiKey k : tasti_da_premere_) {
    io.KeysDown[k] = true;
    tasti_da_rilasciare_.push_back(k);
  }
  tasti_da_premere_.clear();
  for (int k = 0; k < 512; ++k)
    if (tasti_tenuti_[k]) io.KeysDown[k] = true;
  io.KeyCtrl = ctrl_;
  io.KeyShift = shift_;
  io.KeyAlt = alt_;
  if (!da_scrivere_.empty()) {
    io.AddInputCharactersUTF8(da_scrivere_.c_str());
    da_scrivere_.clear();
  }
}

void Driver::frame() {
  ImGui::SetCurrentContext(ctx_);
  piattaforma::osserva_elementi(ctx_, registra_ ? oss_.get() : nullptr);
  interfaccia::osserva_testi(registra_ ? oss_.get() : nullptr);
  // Must precede NewFrame, which works out clicks, key presses and mouse movement from these
  // values.
  applica_input();
  // Cleared even when recording is off, so searches then find nothing rather than results of an
  // older frame.
  testi_.clear();
  elementi_.clear();
  triangoli_.clear();
  ImGui::NewFrame();
  if (scena_) scena_();
  ImGui::Render();
  cursore_ = ImGui::GetMouseCursor();
  // ImGui's draw data is valid only until the next NewFrame, hence the copy now.
  if (registra_) raccogli();
}

int Driver::risveglio() {
  return piattaforma::risveglio(assestamento_, coda_, [this] { frame(); });
}

void Driver::raccogli() {
  triangoli_.clear();
  ImDrawData* dd = ImGui::GetDrawData();
  // Null until a first frame has been rendered.
  if (!dd) return;
  for (int l = 0; l < dd->CmdListsCount; ++l) {
    const ImDrawList* lista = dd->CmdLists[l];
    for (const ImDrawCmd& c : lista->CmdBuffer) {
      // A callback command carries no triangles to read.
      if (c.UserCallback) continue;
      for (unsigned int i = 0; i + 2 < c.ElemCount; i += 3) {
        Triangolo t;
        for (int k = 0; k < 3; ++k) {
          // Indices count from the command's VtxOffset. With IdxOffset 6, i 3 and k 1, entry 10 of
          // the index buffer is read; if it holds 2 and VtxOffset is 100, the vertex is 102.
          const ImDrawVert& v = lista->VtxBuffer[static_cast<int>(c.VtxOffset + lista->IdxBuffer[static_cast<int>(c.IdxOffset + i + k)])];
          t.v[k] = {v.pos, v.uv, v.col};
        }
        t.texture = c.TextureId;
        t.clip = c.ClipRect;
        t.lista = lista->_OwnerName ? lista->_OwnerName : "";
        triangoli_.push_back(std::move(t));
      }
    }
  }
}

void Driver::clic(ImVec2 p, int tasto) {
  // The move has a frame of its own so the widget is hovered before the press. Press and release
  // need separate frames too: both before one frame would cancel out unseen.
  muovi_mouse(p);
  frame();
  mouse_giu(tasto);
  frame();
  mouse_su(tasto);
  frame();
}

void Driver::doppio_clic(ImVec2 p) {
  muovi_mouse(p);
  frame();
  // With the clock standing still the two presses are two frames, about 33 ms, apart, well within
  // ImGui's default double-click time of 0.3 s.
  for (int i = 0; i < 2; ++i) {
    mouse_giu();
    frame();
    mouse_su();
    frame();
  }
}

void Driver::trascina(ImVec2 da, ImVec2 a, int passi) {
  muovi_mouse(da);
  frame();
  mouse_giu();
  frame();
  // Four steps from x 0 to 100 stop at 25, 50, 75 and 100. With zero steps or fewer the button is
  // released where it was pressed.
  for (int i = 1; i <= passi; ++i) {
    float f = static_cast<float>(i) / static_cast<float>(passi);
    muovi_mouse(ImVec2(da.x + (a.x - da.x) * f, da.y + (a.y - da.y) * f));
    frame();
  }
  mouse_su();
  frame();
}

void Driver::tasto(ImGuiKey k) { tasti_da_premere_.push_back(k); }

void Driver::tieni_tasto(ImGuiKey k, bool giu) {
  if (k >= 0 && k < 512) tasti_tenuti_[k] = giu;
}

void Driver::modificatori(bool ctrl, bool shift, bool alt) {
  ctrl_ = ctrl;
  shift_ = shift;
  alt_ = alt;
}

void Driver::scrivi(std::string_view utf8) { da_scrivere_ += utf8; }

std::optional<TestoVisto> Driver::trova_testo(std::string_view testo, bool parziale) const {
  // The exact pass covers the whole list first, so "Open" finds that text even when "Open file"
  // was drawn earlier.
  for (const TestoVisto& t : testi_)
    if (t.testo == testo) return t;
  if (parziale)
    for (const TestoVisto& t : testi_)
      if (t.testo.find(testo) != std::string::npos) return t;
  return std::nullopt;
}

std::vector<TestoVisto> Driver::trova_testi(std::string_view testo, bool parziale) const {
  std::vector<TestoVisto> v;
  for (const TestoVisto& t : testi_)
    if (t.testo == testo || (parziale && t.testo.find(testo) != std::string::npos)) v.push_back(t);
  return v;
}

std::optional<ElementoVisto> Driver::trova_elemento(std::string_view etichetta) const {
  // Widgets that were not described have both strings empty; the second test keeps an empty search
  // from matching them.
  for (const ElementoVisto& e : elementi_)
    if (e.visibile_ == etichetta && !e.etichetta.empty()) return e;
  return std::nullopt;
}

std::optional<ElementoVisto> Driver::trova_elemento(std::string_view etichetta, std::string_view finestra) const {
  for (const ElementoVisto& e : elementi_) {
    // For window "List", both "List" and "List/Rows" match but "List2" does not, as the next
    // character is not '/'. The size test keeps that index in range.
    if (e.visibile_ != etichetta || e.etichetta.empty()) continue;
    // Child windows are named "<parent>/<child>".
    if (e.finestra == finestra ||
        (e.finestra.size() > finestra.size() && e.finestra.compare(0, finestra.size(), finestra) == 0 &&
         e.finestra[finestra.size()] == '/'))
      return e;
  }
  return std::nullopt;
}

std::vector<FinestraVista> Driver::finestre() const {
  std::vector<FinestraVista> v;
  ImGuiContext* g = ctx_;
  for (ImGuiWindow* w : g->Windows) {
    if (!w->Active || w->Hidden) continue;
    if (w->Flags & ImGuiWindowFlags_ChildWindow) continue;
    FinestraVista f;
    f.nome = w->Name;
    f.min = w->Pos;
    f.max = ImVec2(w->Pos.x + w->Size.x, w->Pos.y + w->Size.y);
    v.push_back(std::move(f));
  }
  // ImGui keeps its windows from back to front, so the last one kept is on top.
  if (!v.empty()) v.back().in_primo_piano = true;
  return v;
}

bool Driver::finestra_visibile(std::string_view nome) const {
  for (const FinestraVista& f : finestre())
    if (f.nome == nome) return true;
  return false;
}

std::optional<ImVec2> Driver::posizione_di(std::string_view testo) const {
  // Widgets win over plain texts, and their centre is returned even when scrolled out of sight; a
  // text must be at least partly visible.
  if (auto e = trova_elemento(testo)) return e->centro();
  for (const TestoVisto& t : testi_)
    if (t.testo == testo && t.visibile()) return t.centro();
  return std::nullopt;
}

void Driver::porta_in_vista(std::string_view testo) {
  // As a user would: the wheel over the widget's scrolling window until its centre shows.
  std::optional<float> prima;
  for (int i = 0; i < 60; ++i) {
    auto e = trova_elemento(testo);
    // An empty clip width leaves no spot on which to place the mouse.
    if (!e || e->clip_max.x <= e->clip_min.x) return;
    const ImVec2 c = e->centro();
    // A positive wheel scrolls up. With a clip from 100 to 300, a centre at 350 gives -1, and the
    // turns repeat until it is below 300, stops moving, or 60 frames pass.
    const float dy = c.y < e->clip_min.y ? 1.0f : c.y >= e->clip_max.y ? -1.0f : 0.0f;
    if (dy == 0.0f || (prima && *prima == c.y)) return;  // in view, or its window does not scroll
    prima = c.y;
    muovi_mouse(ImVec2((e->clip_min.x + e->clip_max.x) * 0.5f, (e->clip_min.y + e->clip_max.y) * 0.5f));
    rotella(dy);
    frame();
  }
}

bool Driver::clicca(std::string_view testo, int tasto) {
  porta_in_vista(testo);
  // Looked up after the scrolling, which moves the widget. The next two methods do not scroll, so
  // their target must already be in view.
  auto p = posizione_di(testo);
  if (!p) return false;
  clic(*p, tasto);
  return true;
}

bool Driver::doppio_clic_su(std::string_view testo) {
  auto p = posizione_di(testo);
  if (!p) return false;
  doppio_clic(*p);
  return true;
}

bool Driver::passa_sopra(std::string_view testo) {
  auto p = posizione_di(testo);
  if (!p) return false;
  muovi_mouse(*p);
  frame();
  return true;
}

bool Driver::scrivi_in(std::string_view etichetta, std::string_view testo) {
  if (!clicca(etichetta)) return false;
  // The click comes first to give the field the focus; the characters arrive in the following
  // frame. True means the click was made, not that the text was accepted.
  scrivi(testo);
  frame();
  return true;
}

namespace {
// Twice the signed area: the sign follows the winding, and points on one line give zero.
float area2(ImVec2 a, ImVec2 b, ImVec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

ImVec4 canali(ImU32 c) { return ImGui::ColorConvertU32ToFloat4(c); }

float campiona_alfa_atlante(ImVec2 uv, float* rgb) {
  ImFontAtlas* a = atlante_condiviso();
  // Without pixels `rgb` is left untouched, so a caller that reads it must set it beforehand.
  if (!a->TexPixelsRGBA32) return 1.0f;
  int x = std::clamp(static_cast<int>(uv.x * static_cast<float>(a->TexWidth)), 0, a->TexWidth - 1);
  int y = std::clamp(static_cast<int>(uv.y * static_cast<float>(a->TexHeight)), 0, a->TexHeight - 1);
  const unsigned int px = a->TexPixelsRGBA32[y * a->TexWidth + x];
  ImVec4 c = canali(px);
  rgb[0] = c.x;
  rgb[1] = c.y;
  rgb[2] = c.z;
  return c.w;
}
}  // namespace

// Linear filtering of a w x h texture at (u, v), edges clamped; `texel` gives RGBA 0..1.
template <typename F>
void campiona_lineare(float u, float v, int w, int h, F texel, float* rgba) {
  // Texel centres lie at half units, hence the 0.5. For u 0.5 and w 4, tx is 1.5: texels 1 and 2
  // in equal parts. At u 0, floor gives -1, which the clamp turns into texel 0.
  const float tx = u * static_cast<float>(w) - 0.5f, ty = v * static_cast<float>(h) - 0.5f;
  const float fx = std::floor(tx), fy = std::floor(ty);
  const float ax = tx - fx, ay = ty - fy;
  const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  float q[4][4];
  for (int k = 0; k < 4; ++k)
    texel(std::clamp(x0 + (k & 1), 0, w - 1), std::clamp(y0 + (k >> 1), 0, h - 1), q[k]);
  for (int c = 0; c < 4; ++c)
    rgba[c] = (q[0][c] * (1 - ax) + q[1][c] * ax) * (1 - ay) + (q[2][c] * (1 - ax) + q[3][c] * ax) * ay;
}

std::vector<Rettangolo> Driver::rettangoli() const {
  std::vector<Rettangolo> out;
  for (std::size_t i = 0; i + 1 < triangoli_.size(); ++i) {
    const Triangolo& a = triangoli_[i];
    const Triangolo& b = triangoli_[i + 1];
    if (a.lista != b.lista || a.texture != b.texture) continue;
    const ImU32 c = a.v[0].colore;
    bool uniforme = true;
    float x0 = a.v[0].pos.x, x1 = x0, y0 = a.v[0].pos.y, y1 = y0;
    for (const Triangolo* t : {&a, &b})
      for (const Vertice& v : t->v) {
        // A gradient has differing vertex colours and is left out.
        uniforme = uniforme && v.colore == c;
        x0 = std::min(x0, v.pos.x);
        x1 = std::max(x1, v.pos.x);
        y0 = std::min(y0, v.pos.y);
        y1 = std::max(y1, v.pos.y);
      }
    if (!uniforme || x1 <= x0 || y1 <= y0) continue;
    // Every vertex on a corner, and the two halves making up the whole area.
    bool angoli = true;
    for (const Triangolo* t : {&a, &b})
      for (const Vertice& v : t->v)
        angoli = angoli && (v.pos.x == x0 || v.pos.x == x1) && (v.pos.y == y0 || v.pos.y == y1);
    // area2 doubles each area, so a 10 x 4 rectangle must give 40 + 40, which is 2 * 10 * 4.
    const float area = std::fabs(area2(a.v[0].pos, a.v[1].pos, a.v[2].pos)) + std::fabs(area2(b.v[0].pos, b.v[1].pos, b.v[2].pos));
    if (!angoli || std::fabs(area - 2 * (x1 - x0) * (y1 - y0)) > 1e-3f) continue;
    // The font atlas's white pixel: a plain fill, not a glyph.
    if (a.texture == reinterpret_cast<ImTextureID>(ID_ATLANTE)) {
      float rgb[3];
      if (campiona_alfa_atlante(a.v[0].uv, rgb) < 0.99f) continue;
    }
    out.push_back({ImVec2(x0, y0), ImVec2(x1, y1), c, a.lista});
    // Skips the second half as well, so that it is not paired with the first triangle of the next
    // shape.
    ++i;
  }
  return out;
}

ImU32 Driver::colore_in(ImVec2 p) const {
  // Starts from black and paints the triangles in drawing order, so later ones cover earlier ones.
  float r = 0, g = 0, b = 0;
  for (const Triangolo& t : triangoli_) {
    if (p.x < t.clip.x || p.y < t.clip.y || p.x >= t.clip.z || p.y >= t.clip.w) continue;
    const float A = area2(t.v[0].pos, t.v[1].pos, t.v[2].pos);
    // Skips degenerate triangles, whose area would be a divisor close to zero.
    if (std::fabs(A) < 1e-9f) continue;
    // The weights are 1 at their own vertex and 0 on the opposite side. Dividing by the signed
    // area makes them positive inside for either winding.
    const float w0 = area2(t.v[1].pos, t.v[2].pos, p) / A;
    const float w1 = area2(t.v[2].pos, t.v[0].pos, p) / A;
    const float w2 = 1.0f - w0 - w1;
    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
    ImVec4 c0 = canali(t.v[0].colore), c1 = canali(t.v[1].colore), c2 = canali(t.v[2].colore);
    float cr = c0.x * w0 + c1.x * w1 + c2.x * w2;
    float cg = c0.y * w0 + c1.y * w1 + c2.y * w2;
    float cb = c0.z * w0 + c1.z * w1 + c2.z * w2;
    float ca = c0.w * w0 + c1.w * w1 + c2.w * w2;
    ImVec2 uv(t.v[0].uv.x * w0 + t.v[1].uv.x * w1 + t.v[2].uv.x * w2,
              t.v[0].uv.y * w0 + t.v[1].uv.y * w1 + t.v[2].uv.y * w2);
    // White and opaque by default: a texture that is unknown or has no pixels shows the vertex
    // colours alone.
    float trgb[3] = {1, 1, 1};
    float ta = 1.0f;
    if (t.texture == reinterpret_cast<ImTextureID>(ID_ATLANTE)) {
      ImFontAtlas* fa = atlante_condiviso();
      if (lineare_ && fa->TexPixelsRGBA32) {
        float c[4];
        campiona_lineare(uv.x, uv.y, fa->TexWidth, fa->TexHeight, [fa](int x, int y, float* o) {
          const ImVec4 k = canali(fa->TexPixelsRGBA32[y * fa->TexWidth + x]);
          o[0] = k.x, o[1] = k.y, o[2] = k.z, o[3] = k.w;
        }, c);
        trgb[0] = c[0], trgb[1] = c[1], trgb[2] = c[2], ta = c[3];
      } else {
        ta = campiona_alfa_atlante(uv, trgb);
      }
    } else if (const auto* tex = servizi_.texture_per_id(t.texture)) {
      // Pixels are stored only when both sides are positive, so in these branches the upper clamp
      // bounds are at least 0.
      if (lineare_ && !tex->rgba.empty()) {
        float c[4];
        campiona_lineare(uv.x, uv.y, tex->larghezza, tex->altezza, [tex](int x, int y, float* o) {
          const std::uint8_t* q = &tex->rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(tex->larghezza) + static_cast<std::size_t>(x)) * 4];
          for (int k = 0; k < 4; ++k) o[k] = q[k] / 255.0f;
        }, c);
        trgb[0] = c[0], trgb[1] = c[1], trgb[2] = c[2], ta = c[3];
      } else if (!tex->rgba.empty()) {
        int x = std::clamp(static_cast<int>(uv.x * static_cast<float>(tex->larghezza)), 0, tex->larghezza - 1);
        int y = std::clamp(static_cast<int>(uv.y * static_cast<float>(tex->altezza)), 0, tex->altezza - 1);
        const std::uint8_t* q = &tex->rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(tex->larghezza) + static_cast<std::size_t>(x)) * 4];
        trgb[0] = q[0] / 255.0f;
        trgb[1] = q[1] / 255.0f;
        trgb[2] = q[2] / 255.0f;
        ta = q[3] / 255.0f;
      }
    }
    const float a = std::clamp(ca * ta, 0.0f, 1.0f);
    // Ordinary "over" blending: white at alpha 0.5 on black gives 0.5, which is rounded to 128
    // below.
    r = cr * trgb[0] * a + r * (1 - a);
    g = cg * trgb[1] * a + g * (1 - a);
    b = cb * trgb[2] * a + b * (1 - a);
  }
  auto q = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return IM_COL32(q(r), q(g), q(b), 255);
}

std::string Driver::descrivi() const {
  std::ostringstream o;
  char buf[256];
  o << "texts:\n";
  for (const TestoVisto& t : testi_) {
    // A long window name can cut this part at 255 characters; the text itself is streamed
    // separately and stays whole.
    std::snprintf(buf, sizeof buf, "  [%s] (%.1f,%.1f %.1fx%.1f) size %.1f%s col #%08X  ", t.finestra.c_str(), t.pos.x,
                  t.pos.y, t.dimensione_area.x, t.dimensione_area.y, t.dimensione, t.grassetto ? " bold" : "", t.colore);
    o << buf << '"' << t.testo << "\"\n";
  }
  o << "widgets:\n";
  for (const ElementoVisto& e : elementi_) {
    std::snprintf(buf, sizeof buf, "  [%s] id %08X (%.1f,%.1f)-(%.1f,%.1f) ", e.finestra.c_str(), e.id, e.min.x,
                  e.min.y, e.max.x, e.max.y);
    o << buf << '"' << e.etichetta << "\"\n";
  }
  o << triangoli_.size() << " triangles\n";
  return o.str();
}

}  // namespace test_ui
