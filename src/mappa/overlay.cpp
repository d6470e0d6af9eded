#include "mappa/overlay.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "interfaccia/griglia.h"
#include "interfaccia/menu_lavoro.h"
#include "interfaccia/stile.h"
#include "interfaccia/testo.h"
#include "mappa/geometria_overlay.h"
#include "mappa/pin.h"

namespace mappa {
namespace {

constexpr ImU32 ROSSO_SEGNAPOSTO = IM_COL32(220, 30, 30, 255);
// White at opacity 235/255 and 220/255 (the renderer blends straight, not premultiplied).
constexpr ImU32 FONDO_ETICHETTA = IM_COL32(255, 255, 255, 235);
constexpr ImU32 FONDO_ATTRIBUZIONE = IM_COL32(255, 255, 255, 220);
constexpr ImU32 TESTO_ATTRIBUZIONE = IM_COL32(40, 40, 40, 255);
constexpr ImGuiWindowFlags FLAG_MENU = ImGuiWindowFlags_AlwaysAutoResize |
                                       ImGuiWindowFlags_NoTitleBar |
                                       ImGuiWindowFlags_NoSavedSettings;

ImU32 colore_rgb(const std::array<std::uint8_t, 3>& c) { return IM_COL32(c[0], c[1], c[2], 255); }

void tooltip_testo(std::string_view testo) {
  ImGui::BeginTooltip();
  interfaccia::etichetta(interfaccia::testo_karla(testo, interfaccia::ruolo::CORPO, interfaccia::NERO));
  ImGui::EndTooltip();
}

// The size of a laid-out text; one row measured straight, without building its rows.
ImVec2 misura_rapida(const interfaccia::TestoKarla& t) {
  if (t.testo.find('\n') != std::string::npos) return t.misura();
  return ImVec2(interfaccia::larghezza_riga(t.font(), t.dimensione, t.spaziatura, t.testo), t.dimensione);
}

void cursore_mano() { ImGui::SetMouseCursor(ImGuiMouseCursor_Hand); }

struct PinDelFrame {
  const model::Lavoro* lavoro;
  ImVec2 punta;
  std::size_t area = 0;
  int aspetto = -1;  // sprite look; -1: painted as vectors
  const model::Categoria* categoria = nullptr;
  bool coperto = false;  // every pixel under opaque sprites drawn after it: not drawn
};

// The looks of the frame's PINs that take colour and symbol from their category, by
// category and highlight: most jobs then cost no lookup by colour and symbol text.
class AspettiPerCategoria {
 public:
  AspettiPerCategoria(const model::Archivio& a) : base_(a.categorie.data()), v_(a.categorie.size() * 2, -2) {}
  int* posto(const model::Categoria& c, bool evidenziato) {
    const std::ptrdiff_t i = &c - base_;
    if (i < 0 || static_cast<std::size_t>(i) * 2 >= v_.size()) return nullptr;
    return &v_[static_cast<std::size_t>(i) * 2 + (evidenziato ? 1 : 0)];
  }

 private:
  const model::Categoria* base_;
  std::vector<int> v_;
};

// Keeps the sprites' texture current across consecutive PINs: one draw command for a run
// of sprites instead of a switch for each.
class TextureCorrente {
 public:
  explicit TextureCorrente(ImDrawList* painter) : painter_(painter) {}
  ~TextureCorrente() { toolkit(); }
  void sprite(ImTextureID id) {
    if (spinta_ && painter_->_CmdHeader.TextureId == id) return;
    toolkit();
    painter_->PushTextureID(id);
    spinta_ = true;
  }
  // Back to the toolkit's texture, for text, fills and vector PINs.
  void toolkit() {
    if (spinta_) painter_->PopTextureID();
    spinta_ = false;
  }

 private:
  ImDrawList* painter_;
  bool spinta_ = false;
};

bool stessi_bit(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The job's screen point; from its cached unit-world place when there is a cache.
ImVec2 punto_del_lavoro(const mappa_widget::Proiettore& proiezione, CacheOverlay* cache,
                        const model::Archivio* archivio, const model::Lavoro& l) {
  if (!cache || !archivio || archivio->lavori.empty()) return proiezione.proietta({l.lat, l.lon});
  const model::Lavoro* base = archivio->lavori.data();
  if (&l < base || &l >= base + archivio->lavori.size()) return proiezione.proietta({l.lat, l.lon});
  if (cache->mondo.size() != archivio->lavori.size()) cache->mondo.resize(archivio->lavori.size());
  CacheOverlay::Mondo& m = cache->mondo[static_cast<std::size_t>(&l - base)];
  if (!m.pronto || !stessi_bit(m.lat, l.lat) || !stessi_bit(m.lon, l.lon)) {
    m.lat = l.lat;
    m.lon = l.lon;
    m.unitario = mappa_widget::mondo_unitario({l.lat, l.lon});
    m.pronto = true;
  }
  return proiezione.proietta_unitario(m.unitario);
}

// The popup that could be open at this level of menus; 0 when none is.
ImGuiID popup_aperto() {
  const ImGuiContext& g = *GImGui;
  return g.OpenPopupStack.Size > g.BeginPopupStack.Size ? g.OpenPopupStack[g.BeginPopupStack.Size].PopupId : 0;
}

bool e_selezionato(const std::optional<std::uint64_t>& sel, const model::Lavoro& l) {
  return sel && *sel == l.id;
}

}  // namespace

ImGuiID id_menu_pin(std::uint64_t id_lavoro) {
  static const ImGuiID seme = ImHashStr("mappa/menu_pin");
  return ImHashData(&id_lavoro, sizeof id_lavoro, seme);
}

void menu_pin(const model::Lavoro& lavoro, std::vector<interfaccia::AzioneUi>& azioni) {
  interfaccia::menu_lavoro(lavoro.id, azioni);
}

FiltroGeografico filtro_vista(const ImRect& R, const mappa_widget::Proiettore& proiezione) {
  const float k = MARGINE_FILTRO;
  const mappa_widget::Posizione alto = proiezione.inverti(ImVec2(R.Min.x - k, R.Min.y - k));
  const mappa_widget::Posizione basso = proiezione.inverti(ImVec2(R.Max.x + k, R.Max.y + k));
  const ImVec2 centro((R.Min.x + R.Max.x) / 2.0f, (R.Min.y + R.Max.y) / 2.0f);
  const double gradi_per_pixel =
      proiezione.inverti(ImVec2(centro.x + 1.0f, centro.y)).lon - proiezione.inverti(centro).lon;
  return filtro_geografico(alto.lat, alto.lon, basso.lat, basso.lon,
                           (static_cast<double>(R.GetWidth()) + 2.0 * k) * gradi_per_pixel,
                           mappa_widget::LAT_MASSIMA - 1e-9);
}

std::vector<interfaccia::AzioneUi> disegna_mappa(ImDrawList* painter, const mappa_widget::RispostaMappa& m,
                                                 const mappa_widget::Proiettore& proiezione,
                                                 IngressiOverlay& in) {
  std::vector<interfaccia::AzioneUi> azioni;
  const ImRect R(m.min, m.max);
  const bool posizionando = in.posizionamento.tag != interfaccia::ModoPosizionamento::Nessuno;

  painter->PushClipRect(R.Min, R.Max, true);
  const ImRect visibile(painter->GetClipRectMin(), painter->GetClipRectMax());

  // The frame's areas, bottom to top: marker, PINs in drawing order, zoom buttons,
  // attribution.
  AreeOverlay aree(visibile);
  std::optional<ImVec2> punto_segnaposto;
  std::size_t area_segn = 0;
  if (in.segnaposto) {
    punto_segnaposto = proiezione.proietta({in.segnaposto->lat, in.segnaposto->lon});
    area_segn = aree.aggiungi(area_segnaposto(*punto_segnaposto), TipoArea::Segnaposto);
  }

  // Drawing order: the jobs in archive order with the selected one(s) moved last, as a
  // stable sort on "is selected" would give. Culling comes first, so the far-away jobs cost
  // only the geographic test and the selection is looked at only for the drawn ones.
  std::vector<PinDelFrame> pin;
  std::vector<PinDelFrame> selezionati;
  const FiltroGeografico filtro = filtro_vista(R, proiezione);
  if (in.lavori) {
    for (const model::Lavoro* l : *in.lavori) {
      if (filtro.esclude(l->lat, l->lon)) continue;
      const ImVec2 p = punto_del_lavoro(proiezione, in.cache, in.archivio, *l);
      if (!pin_in_vista(R, p)) continue;
      (e_selezionato(in.selezione, *l) ? selezionati : pin).push_back(PinDelFrame{l, p});
    }
  }
  pin.insert(pin.end(), selezionati.begin(), selezionati.end());
  aree.reserve(pin.size() + 5);
  for (PinDelFrame& f : pin) {
    f.area = aree.aggiungi(area_pin(f.punta), TipoArea::Pin);
  }
  std::size_t area_zoom[3];
  for (int i = 0; i < 3; ++i) {
    area_zoom[i] = aree.aggiungi(quadrato_zoom(R, i), TipoArea::Zoom);
  }
  const interfaccia::TestoKarla testo_attr =
      interfaccia::testo_karla(in.attribuzione, interfaccia::ruolo::PICCOLO, TESTO_ATTRIBUZIONE);
  const ImVec2 misura_attr = testo_attr.misura();
  const ImRect box_attr = riquadro_attribuzione(R, misura_attr);
  const std::size_t area_attr = aree.aggiungi(box_attr, TipoArea::Attribuzione);

  // Who has the pointer, and who gets this frame's click.
  const std::ptrdiff_t sotto = m.hovered ? aree.sopra(ImGui::GetIO().MousePos) : -1;
  const bool clic = m.cliccata || m.cliccata_secondario;
  const std::ptrdiff_t colpita = clic && m.puntatore ? aree.sopra(*m.puntatore) : -1;
  const auto passata = [&](std::size_t a) { return sotto == static_cast<std::ptrdiff_t>(a); };
  const auto cliccata = [&](std::size_t a) {
    return m.cliccata && colpita == static_cast<std::ptrdiff_t>(a);
  };
  const auto cliccata_destro = [&](std::size_t a) {
    return m.cliccata_secondario && colpita == static_cast<std::ptrdiff_t>(a);
  };
  const bool clic_mappa = m.cliccata && colpita < 0;
  const bool destro_mappa = m.cliccata_secondario && colpita < 0;

  // Placement clicks.
  if (posizionando) {
    if (m.hovered) ImGui::SetMouseCursor(piattaforma::CURSORE_MIRINO);
    if (clic_mappa && m.puntatore) {
      const mappa_widget::Posizione q = proiezione.inverti(*m.puntatore);
      if (in.posizionamento.tag == interfaccia::ModoPosizionamento::SpostaPin) {
        azioni.push_back(interfaccia::AzioneUi::pin_posizionato(in.posizionamento.id, q));
      } else {
        azioni.push_back(interfaccia::AzioneUi::nuovo_qui(q));
      }
    }
  }

  // Right click on the empty map: remember the point.
  if (destro_mappa && in.posizione_menu) {
    *in.posizione_menu = m.puntatore
                             ? std::optional<mappa_widget::Posizione>(proiezione.inverti(*m.puntatore))
                             : std::nullopt;
  }

  // The map's context menu, opened only by a right click that no area took.
  mappa_widget::RispostaMappa per_menu = m;
  per_menu.cliccata_secondario = destro_mappa;
  bool menu_aperto = false;
  {
    const interfaccia::MargineMenu margine;
    menu_aperto = per_menu.inizia_menu_contestuale();
  }
  if (menu_aperto) {
    static const std::optional<mappa_widget::Posizione> vuota;
    if (in.servizi) menu_mappa(in.posizione_menu ? *in.posizione_menu : vuota, azioni, *in.servizi);
    ImGui::EndPopup();
  }

  // Search marker: not culled, the clip hides it off the map.
  if (in.segnaposto) {
    const ImVec2 p = *punto_segnaposto;
    painter->AddCircle(p, 10.0f, ROSSO_SEGNAPOSTO, 0, 2.5f);
    painter->AddLine(ImVec2(p.x - 15.0f, p.y), ImVec2(p.x + 15.0f, p.y), ROSSO_SEGNAPOSTO, 2.5f);
    painter->AddLine(ImVec2(p.x, p.y - 15.0f), ImVec2(p.x, p.y + 15.0f), ROSSO_SEGNAPOSTO, 2.5f);
    if (passata(area_segn)) tooltip_testo(in.segnaposto->etichetta);
    if (cliccata(area_segn)) {
      azioni.push_back(interfaccia::AzioneUi::nuovo_qui({in.segnaposto->lat, in.segnaposto->lon}));
    }
  }

  // PINs, each with its label right after it. Their looks come first, so that the sprite
  // pages are complete before the first PIN names one.
  static const model::Archivio senza_archivio;
  const model::Archivio& archivio = in.archivio ? *in.archivio : senza_archivio;
  const double zoom = proiezione.zoom();
  AtlantePin* atlante = in.cache && in.servizi ? &in.cache->atlante : nullptr;
  for (PinDelFrame& f : pin) f.categoria = &model::categoria_di(archivio, *f.lavoro);
  if (atlante) {
    atlante->inizia_frame(painter, ImGui::GetIO().DisplayFramebufferScale.x);
    AspettiPerCategoria per_categoria(archivio);
    for (PinDelFrame& f : pin) {
      const model::Lavoro& l = *f.lavoro;
      const model::Categoria& cat = *f.categoria;
      const bool evidenziato = e_selezionato(in.selezione, l) || passata(f.area);
      int* memo = !l.colore && !l.simbolo ? per_categoria.posto(cat, evidenziato) : nullptr;
      if (memo && *memo != -2) {
        f.aspetto = *memo;
        continue;
      }
      const ImU32 colore = colore_rgb(l.colore ? *l.colore : cat.colore);
      const std::string_view simbolo = l.simbolo ? std::string_view(*l.simbolo) : std::string_view(cat.simbolo);
      f.aspetto = atlante->prepara(painter, colore, simbolo, evidenziato);
      if (memo) *memo = f.aspetto;
    }
    atlante->carica(*in.servizi);
    // From the top down: a sprite whose every pixel lies under the opaque middles of the
    // sprites drawn after it would not show, and is left out. Only its drawing: its area,
    // hover, tooltip and menu stay.
    const float s = ImGui::GetIO().DisplayFramebufferScale.x;
    const ImVec2 cmin = painter->GetClipRectMin(), cmax = painter->GetClipRectMax();
    Copertura& copertura = in.cache->copertura;
    copertura.inizia({static_cast<int>(std::floor(cmin.x * s)), static_cast<int>(std::floor(cmin.y * s)),
                      static_cast<int>(std::ceil(cmax.x * s)), static_cast<int>(std::ceil(cmax.y * s))});
    // It pays only where PINs crowd: after a first stretch that hid none, the rest are
    // drawn without asking.
    constexpr std::size_t PROVA = 1500;
    std::size_t visti = 0, nascosti = 0;
    for (auto it = pin.rbegin(); it != pin.rend(); ++it) {
      if (it->aspetto < 0 || !atlante->texture(it->aspetto)) continue;
      if (++visti > PROVA && nascosti == 0) break;
      if (atlante->coperto(copertura, it->aspetto, it->punta.x, it->punta.y)) {
        it->coperto = true;
        ++nascosti;
      } else {
        atlante->copri(copertura, it->aspetto, it->punta.x, it->punta.y);
      }
    }
  }
  const bool segnala = interfaccia::testi_osservati();
  // Only while a menu is open at this level can it be one of the PINs'.
  const bool menu_possibile = popup_aperto() != 0;
  TextureCorrente texture(painter);
  for (const PinDelFrame& f : pin) {
    const model::Lavoro& l = *f.lavoro;
    const ImVec2 p = f.punta;
    const bool selezionato = e_selezionato(in.selezione, l);
    const model::Categoria& cat = *f.categoria;
    const bool sopra = passata(f.area);
    const bool evidenziato = selezionato || sopra;
    if (f.aspetto >= 0) {
      if (!f.coperto) {
        texture.sprite(atlante->texture(f.aspetto));
        atlante->disegna(painter, f.aspetto, p.x, p.y);
      }
      if (segnala) {
        const ImU32 colore = colore_rgb(l.colore ? *l.colore : cat.colore);
        const std::string_view simbolo = l.simbolo ? std::string_view(*l.simbolo) : std::string_view(cat.simbolo);
        segnala_simbolo_pin(painter, std::round(p.x), std::round(p.y), colore, simbolo, evidenziato);
      }
    } else {
      texture.toolkit();
      const ImU32 colore = colore_rgb(l.colore ? *l.colore : cat.colore);
      const std::string_view simbolo = l.simbolo ? std::string_view(*l.simbolo) : std::string_view(cat.simbolo);
      disegna_pin(painter, p.x, p.y, colore, simbolo, evidenziato);
    }
    if (mostra_etichetta(evidenziato, in.mostra_etichette, zoom)) {
      texture.toolkit();
      const interfaccia::TestoKarla t = interfaccia::testo_karla(
          model::titolo_lavoro(l), interfaccia::ruolo::ETICHETTA_MAPPA, interfaccia::NERO);
      const ImVec2 s = misura_rapida(t);
      const ImRect box = riquadro_etichetta(p, s);
      painter->AddRectFilled(box.Min, box.Max, FONDO_ETICHETTA);
      t.disegna(painter, angolo_etichetta(p, s));
    }
    if (sopra) {
      cursore_mano();
      ImGui::BeginTooltip();
      suggerimento_pin(in.archivio_base, l, in.anteprima, archivio);
      ImGui::EndTooltip();
    }
    if (cliccata(f.area) && !posizionando) azioni.push_back(interfaccia::AzioneUi::apri_cartella(l.id));
    const bool destro = cliccata_destro(f.area);
    if (!destro && !menu_possibile) continue;
    const ImGuiID id_menu = id_menu_pin(l.id);
    if (destro) ImGui::OpenPopupEx(id_menu);
    bool menu = false;
    if (ImGui::IsPopupOpen(id_menu, 0)) {
      const interfaccia::MargineMenu margine;
      menu = ImGui::BeginPopupEx(id_menu, FLAG_MENU);
    }
    if (menu) {
      menu_pin(l, azioni);
      ImGui::EndPopup();
    }
  }

  texture.toolkit();

  // Placement banner: painted only, so a click on it reaches the map.
  if (posizionando) {
    const interfaccia::TestoKarla t = interfaccia::testo_karla(
        in.posizionamento.tag == interfaccia::ModoPosizionamento::SpostaPin ? TESTO_BANNER_SPOSTA
                                                                            : TESTO_BANNER_NUOVO,
        interfaccia::ruolo::BANNER, interfaccia::BIANCO);
    const ImVec2 s = t.misura();
    const ImRect box = riquadro_banner(R, s);
    painter->AddRectFilled(box.Min, box.Max, interfaccia::NERO);
    t.disegna(painter, angolo_banner(R, s));
  }

  // Zoom buttons.
  static const char* const SUGGERIMENTI[3] = {"Zoom avanti", "Zoom indietro", "Tutto il Vadora"};
  for (int i = 0; i < 3; ++i) {
    const ImRect q = quadrato_zoom(R, i);
    const ImVec2 c = centro_zoom(R, i);
    const bool sopra = passata(area_zoom[i]);
    interfaccia::riempi(painter, q.Min, q.Max, interfaccia::BIANCO);
    // A 1-wide border on the square's outermost pixels.
    interfaccia::contorno(painter, q.Min, q.Max, sopra ? interfaccia::NERO : interfaccia::GRIGIO_CHIARO);
    // Strokes centred on the square's centre (AddLine would move them half a pixel).
    auto tratto = [&](ImVec2 a, ImVec2 b) {
      painter->PathLineTo(a);
      painter->PathLineTo(b);
      painter->PathStroke(interfaccia::NERO, 0, 1.6f);
    };
    if (i < 2) tratto(ImVec2(c.x - 7.0f, c.y), ImVec2(c.x + 7.0f, c.y));
    if (i == 0) tratto(ImVec2(c.x, c.y - 7.0f), ImVec2(c.x, c.y + 7.0f));
    if (i == 2) {
      const interfaccia::TestoKarla t =
          interfaccia::testo_karla("VA", interfaccia::ruolo::ZOOM_REGIONE, interfaccia::NERO);
      const ImVec2 s = t.misura();
      t.disegna(painter, ImVec2(c.x - s.x / 2.0f, c.y - s.y / 2.0f));
    }
    if (sopra) {
      cursore_mano();
      tooltip_testo(SUGGERIMENTI[i]);
    }
    if (cliccata(area_zoom[i])) {
      azioni.push_back(i == 0   ? interfaccia::AzioneUi::zoom_avanti()
                       : i == 1 ? interfaccia::AzioneUi::zoom_indietro()
                                : interfaccia::AzioneUi::tutta_la_regione());
    }
  }

  // Attribution.
  painter->AddRectFilled(box_attr.Min, box_attr.Max, FONDO_ATTRIBUZIONE);
  testo_attr.disegna(painter, rettangolo_attribuzione(R, misura_attr).Min);
  if (passata(area_attr)) cursore_mano();
  if (cliccata(area_attr) && in.servizi) in.servizi->apri_url(std::string(in.link_attribuzione));

  painter->PopClipRect();
  return azioni;
}

}  // namespace mappa
