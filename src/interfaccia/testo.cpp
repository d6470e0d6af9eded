/*
 * Lays out, measures and paints text, and builds the labels, buttons and window titles on top of
 * that. `righe` turns a text into rows, by paragraph and then by width, and both `misura` and
 * `dipingi` start from those rows, so the measured size and the painted one agree. `disegna`
 * paints through `dipingi` and then reports to the one observer shared by the whole program. The
 * widgets measure first, reserve their place in the current ImGui window, and paint only when
 * ImGui accepts the item.
 */
#include "interfaccia/testo.h"

#include <imgui_internal.h>

#include <algorithm>

#include "interfaccia/griglia.h"
#include "interfaccia/stile.h"

namespace interfaccia {
namespace {

// Not owned: whoever sets it must call `osserva_testi(nullptr)` before the observer dies, since
// painted texts go through this pointer.
OsservatoreTesti* g_osservatore = nullptr;

const char* const PUNTINI = "\xE2\x80\xA6";  // …

// Splits one paragraph (no line breaks) into rows no wider than `w`, breaking at blanks when
// it can and inside a word only when a single word is wider than the row.
void spezza(FontTesto* f, float sp, std::string_view par, float w, std::vector<std::string>& out) {
  // Written as a negation so that a NaN width also counts as unbounded. Without a face nothing can
  // be measured, so the paragraph stays one row.
  if (!(w < INFINITY) || !f) {
    out.emplace_back(par);
    return;
  }
  const char* p = par.data();
  const char* fine = par.data() + par.size();
  while (p < fine) {
    const char* inizio = p;
    const char* ultimo_spazio = nullptr;
    float x = 0.0f;
    const char* q = p;
    bool primo = true;
    while (q < fine) {
      const char* prima = q;
      const char32_t c = prossimo_carattere(q, fine);
      const GlifoTesto& g = f->glifo(c);
      // Invisible characters take no width and never cause a break, but their bytes stay in the
      // row.
      if (g.invisibile) continue;
      float a = g.avanzamento + (primo ? 0.0f : sp);
      // The first visible glyph is taken even when it is wider than the row; otherwise `q` would
      // not advance and the outer loop would never end.
      if (!primo && x + a > w) {
        // A blank that overflows is still a break point: with glyphs 10 wide and `w` 30, "abc de"
        // gives "abc" and "de", not a cut inside the first word.
        if (c == ' ') ultimo_spazio = prima;
        q = prima;
        break;
      }
      if (c == ' ') ultimo_spazio = prima;
      x += a;
      primo = false;
    }
    if (q >= fine) {
      out.emplace_back(inizio, fine);
      return;
    }
    // A blank at the very start of the row doesn't count, as breaking there would give an empty
    // row. Just the one blank at the break is dropped; further ones open the next row.
    if (ultimo_spazio && ultimo_spazio > inizio) {
      out.emplace_back(inizio, ultimo_spazio);
      p = ultimo_spazio + 1;
    } else {
      out.emplace_back(inizio, q);
      p = q;
    }
  }
}

void registra(const TestoKarla& t, ImDrawList* lista, ImVec2 pos, ImVec2 dim, ImU32 colore) {
  if (!g_osservatore) return;
  TestoDisegnato d;
  d.testo = t.testo;
  d.pos = pos;
  d.dimensione_area = dim;
  d.dimensione = t.dimensione;
  d.colore = colore;
  d.grassetto = t.grassetto;
  d.spaziatura = t.spaziatura;
  if (lista) {
    d.clip_min = lista->GetClipRectMin();
    d.clip_max = lista->GetClipRectMax();
  }
  // The window is looked up with care because a text can be painted into a list while no ImGui
  // window is current.
  ImGuiContext* ctx = ImGui::GetCurrentContext();
  if (ctx && ctx->CurrentWindow) d.finestra = ctx->CurrentWindow->Name;
  g_osservatore->testo_disegnato(d);
}

}  // namespace

Risposta risposta_di(ImGuiID id, const ImRect& bb, bool hovered, bool held, bool pressed) {
  Risposta r;
  r.id = id;
  r.min = bb.Min;
  r.max = bb.Max;
  r.passato = hovered;
  r.premuto = held;
  r.cliccato = pressed;
  // The right button answers on the press, while ImGui's default button behaviour reports the left
  // one on release. It depends on hovering alone, so a disabled button answers it too.
  r.cliccato_destro = hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Right);
  return r;
}

void osserva_testi(OsservatoreTesti* o) { g_osservatore = o; }

bool testi_osservati() { return g_osservatore != nullptr; }

void segnala_testo(const TestoKarla& t, ImDrawList* lista, ImVec2 pos) {
  // The test comes first so that the text isn't laid out just to be measured when nobody observes.
  if (g_osservatore) registra(t, lista, pos, t.misura(), t.colore);
}

FontTesto* TestoKarla::font() const { return font_karla(dimensione, grassetto); }

float larghezza_riga(FontTesto* f, float dim, float sp, std::string_view riga) {
  if (!f) return 0.0f;
  IM_ASSERT(f->dimensione() == dim && "a row measured in a face of another size");
  (void)dim;
  // Runs the same walk as the painting, with a callback that does nothing, so that the two widths
  // can't drift apart.
  return scorri_riga(*f, sp, riga, [](const GlifoTesto&, float, char32_t) {});
}

std::vector<std::string> TestoKarla::righe() const {
  FontTesto* f = font();
  std::vector<std::string> out;
  std::string_view resto(testo);
  // "\n", "\r\n" and a lone "\r" each end a row; an empty row is kept.
  for (;;) {
    const std::size_t a_capo = resto.find_first_of("\r\n");
    const std::string_view paragrafo = resto.substr(0, a_capo);
    if (paragrafo.empty())
      out.emplace_back();
    else
      spezza(f, spaziatura, paragrafo, larghezza_max, out);
    if (a_capo == std::string_view::npos) break;
    const bool crlf = resto[a_capo] == '\r' && a_capo + 1 < resto.size() && resto[a_capo + 1] == '\n';
    resto.remove_prefix(a_capo + (crlf ? 2 : 1));
  }
  // A negative `righe_max` means no limit; zero leaves no rows at all, hence no ellipsis either.
  if (righe_max >= 0 && out.size() > static_cast<std::size_t>(righe_max)) {
    out.resize(static_cast<std::size_t>(std::max(righe_max, 0)));
    if (!out.empty()) {
      // Cut the last row so that it and the ellipsis fit.
      std::string& u = out.back();
      const float w_p = larghezza_riga(f, dimensione, spaziatura, PUNTINI) + spaziatura;
      // With unbounded width this never runs and the ellipsis is simply appended. A row shortened
      // to nothing ends up as the ellipsis alone.
      while (!u.empty() && larghezza_riga(f, dimensione, spaziatura, u) + w_p > larghezza_max) {
        std::size_t k = u.size() - 1;
        while (k > 0 && (static_cast<unsigned char>(u[k]) & 0xC0) == 0x80) --k;
        // `k` has stepped back over the UTF-8 continuation bytes, so a whole character goes: for
        // "é" (C3 A9) it moves from A9 to C3 and both are erased.
        u.erase(k);
      }
      u += PUNTINI;
    }
  }
  return out;
}

ImVec2 TestoKarla::misura() const {
  FontTesto* f = font();
  float w = 0.0f;
  std::vector<std::string> r = righe();
  for (const std::string& riga : r) w = std::max(w, larghezza_riga(f, dimensione, spaziatura, riga));
  // Rows follow each other at exactly the text size, with no extra leading: three rows at 14 take
  // 42. A text without rows still takes the height of one.
  return ImVec2(w, dimensione * static_cast<float>(std::max<std::size_t>(r.size(), 1)));
}

ImVec2 TestoKarla::disegna(ImDrawList* lista, ImVec2 pos) const { return disegna(lista, pos, colore); }

ImVec2 TestoKarla::disegna(ImDrawList* lista, ImVec2 pos, ImU32 col) const {
  const ImVec2 dim = dipingi(lista, pos, col);
  registra(*this, lista, pos, dim, col);
  return dim;
}

ImVec2 TestoKarla::dipingi(ImDrawList* lista, ImVec2 pos, ImU32 col, bool ritaglia) const {
  FontTesto* f = font();
  std::vector<std::string> r = righe();
  float w = 0.0f;
  float y = pos.y;
  const ImVec4 clip =
      lista && ritaglia ? lista->_ClipRectStack.back() : ImVec4(-INFINITY, -INFINITY, INFINITY, INFINITY);
  for (const std::string& riga : r) {
    // Rows outside the clip rectangle are skipped for painting but still walked, because the
    // returned size must cover the whole text. A null list therefore only measures.
    const bool riga_visibile = lista && y <= clip.w && y + dimensione >= clip.y;
    if (f) {
      const float larga = scorri_riga(*f, spaziatura, riga, [&](const GlifoTesto& g, float x, char32_t c) {
        if (riga_visibile && c != ' ' && pos.x + x <= clip.z) dipingi_glifo(lista, *f, g, pos.x + x, y, col);
      });
      w = std::max(w, larga);
    }
    y += dimensione;
  }
  ImVec2 dim(w, y - pos.y);
  if (r.empty()) dim.y = dimensione;
  return dim;
}

TestoKarla testo_karla(std::string_view testo, const RuoloTesto& ruolo, ImU32 colore) {
  TestoKarla t;
  t.testo = std::string(testo);
  t.dimensione = ruolo.dimensione;
  t.colore = colore;
  t.grassetto = ruolo.grassetto;
  t.spaziatura = ruolo.spaziatura;
  return t;
}

Risposta etichetta(const TestoKarla& t) {
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  if (w->SkipItems) return {};
  const ImVec2 dim = t.misura();
  const ImVec2 pos = w->DC.CursorPos;
  const ImRect bb(pos, ImVec2(pos.x + dim.x, pos.y + dim.y));
  ImGui::ItemSize(dim);
  // `ItemSize` has already moved the cursor, so a label scrolled out of view keeps its room in the
  // layout; it is neither painted nor reported to the observer.
  if (!ImGui::ItemAdd(bb, 0)) return {};
  t.disegna(w->DrawList, pos);
  return risposta_di(0, bb, ImGui::IsItemHovered(), false, false);
}

Risposta etichetta(std::string_view testo) {
  TestoKarla t = testo_karla(testo, ruolo::CORPO, NERO);
  // Keeps the width positive when the cursor is already at or past the right edge.
  t.larghezza_max = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  return etichetta(t);
}

Risposta Bottone::mostra(std::string_view id_testo) const {
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  if (w->SkipItems) return {};
  ImGuiContext& g = *GImGui;
  // Two buttons with the same text under the same ID stack need different `id_testo`, or ImGui
  // takes them for one item.
  const std::string chiave(id_testo.empty() ? std::string_view(testo.testo) : id_testo);
  const ImGuiID id = w->GetID(chiave.c_str(), chiave.c_str() + chiave.size());
  const ImVec2 dim_testo = testo.misura();
  const ImVec2 pad(12.0f, 5.0f);
  // Whole pixels: crisp borders, and the next item on the row starts on a pixel too.
  ImVec2 dim(std::ceil(std::max(dim_testo.x + 2 * pad.x, dimensione_min.x)),
             std::ceil(std::max({dim_testo.y + 2 * pad.y, ALTEZZA_CONTROLLO, dimensione_min.y})));
  cursore_intero();
  const ImVec2 pos = w->DC.CursorPos;
  const ImRect bb(pos, ImVec2(pos.x + dim.x, pos.y + dim.y));
  // The vertical padding is passed as the baseline offset, so text placed on the same row lines up
  // with the button's. An 11.5 point text needs 21.5 with padding, and the minimum raises that to
  // 26.
  ImGui::ItemSize(dim, pad.y);
  // Disabled: no tab stop, no keyboard activation.
  if (!ImGui::ItemAdd(bb, id, nullptr, abilitato ? 0 : ImGuiItemFlags_Disabled)) return {};
  bool hovered = false, held = false;
  bool pressed = false;
  if (abilitato) {
    pressed = ImGui::ButtonBehavior(bb, id, &hovered, &held, 0);
  } else {
    hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
  }
  // Dragging the pointer off a held button gives it back its resting look.
  const bool attivo = held && hovered;
  ImU32 fondo, riga, col_testo = testo.colore;
  // A fill of its own is tested first, so hovering and pressing change neither its colours nor its
  // border.
  if (ha_riempimento) {
    fondo = riempimento;
    riga = ha_bordo ? bordo : riempimento;
  } else if (attivo) {
    fondo = NERO;
    riga = NERO;
    col_testo = BIANCO;
  } else if (hovered) {
    fondo = FONDO_SOPRA;
    riga = NERO;
  } else {
    fondo = BIANCO;
    riga = ha_bordo ? bordo : GRIGIO_CHIARO;
  }
  // Replaces just the alpha, so the disabled text fades to 110 of 255 whatever colour the state
  // chose.
  if (!abilitato) col_testo = (col_testo & 0x00FFFFFFu) | (static_cast<ImU32>(110) << IM_COL32_A_SHIFT);
  ImGui::RenderNavHighlight(bb, id);
  riempi(w->DrawList, bb.Min, bb.Max, fondo);
  contorno(w->DrawList, bb.Min, bb.Max, riga);
  // Centred to the fraction: the letters are placed at fractional positions anyway.
  const ImVec2 pos_testo(bb.Min.x + (dim.x - dim_testo.x) * 0.5f,
                         bb.Min.y + std::floor((dim.y - dim_testo.y) * 0.5f));
  ImGui::PushClipRect(bb.Min, bb.Max, true);
  // Painted within the button's own clip rectangle, which is also the one the observer receives.
  testo.disegna(w->DrawList, pos_testo, col_testo);
  ImGui::PopClipRect();
  IMGUI_TEST_ENGINE_ITEM_INFO(id, chiave.c_str(), g.LastItemData.StatusFlags);
  (void)g;
  return risposta_di(id, bb, hovered, held, pressed);
}

Bottone bottone(TestoKarla testo) {
  Bottone b;
  b.testo = std::move(testo);
  return b;
}

Bottone bottone_scuro(std::string_view testo) {
  Bottone b;
  b.testo = testo_karla(testo, ruolo::BOTTONE_SCURO, BIANCO);
  b.ha_riempimento = true;
  b.riempimento = NERO;
  b.ha_bordo = true;
  b.bordo = NERO;
  return b;
}

Risposta suggerimento_str(std::string_view testo) {
  TestoKarla t = testo_karla(testo, ruolo::SUGGERIMENTO, GRIGIO);
  t.larghezza_max = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  return etichetta(t);
}

Risposta suggerimento(std::string testo) { return suggerimento_str(testo); }

Risposta etichetta_avviso(std::string_view testo) {
  TestoKarla t = testo_karla(testo, ruolo::CORPO, ARANCIO_AVVISO);
  t.larghezza_max = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  return etichetta(t);
}

}  // namespace interfaccia

namespace interfaccia {

TestoKarla testo_bottone(std::string_view testo) { return testo_karla(testo, ruolo::BOTTONE, NERO); }

Risposta bottone_testo(std::string_view testo, std::string_view id) {
  return bottone(testo_bottone(testo)).mostra(id);
}

void titolo_finestra_karla(std::string_view titolo) {
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  const ImRect barra = w->TitleBarRect();
  const TestoKarla t = testo_karla(titolo, ruolo::TITOLO, NERO);
  const ImVec2 dim = t.misura();
  // Replaces the current clip rectangle instead of intersecting it: after `Begin` that one covers
  // the window's contents, which would cut away the title bar.
  w->DrawList->PushClipRect(barra.Min, barra.Max, false);
  t.disegna(w->DrawList, ImVec2(barra.Min.x + ImGui::GetStyle().FramePadding.x,
                                std::floor((barra.Min.y + barra.Max.y - dim.y) * 0.5f)));
  w->DrawList->PopClipRect();
}

}  // namespace interfaccia
