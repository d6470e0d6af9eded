// Built into the toolkit library itself: the toolkit calls these whenever item hooks are on.
#include "ganci_imgui.h"

#include <imgui_internal.h>

namespace {
// Borrowed, not owned: the observer must stay alive until it is replaced or removed. There is one
// for the whole process, shared by every context whose hooks are on.
piattaforma::OsservatoreElementi* g_osservatore = nullptr;
unsigned g_revisione_atlante = 0;  // UI thread only
}

namespace piattaforma {
void osserva_elementi(ImGuiContext* ctx, OsservatoreElementi* o) {
  // The pointer is set before the context is looked at, so a null context still installs or
  // removes the observer; only the switch is skipped.
  g_osservatore = o;
  if (ctx) ctx->TestEngineHookItems = (o != nullptr);
}
void atlante_cambiato() { ++g_revisione_atlante; }
unsigned revisione_atlante() { return g_revisione_atlante; }
}  // namespace piattaforma

void ImGuiTestEngineHook_ItemAdd(ImGuiContext* ctx, const ImRect& bb, ImGuiID id) {
  if (g_osservatore) g_osservatore->elemento_aggiunto(ctx, bb.Min, bb.Max, id);
}

void ImGuiTestEngineHook_ItemInfo(ImGuiContext* ctx, ImGuiID id, const char* label, ImGuiItemStatusFlags flags) {
  if (g_osservatore) g_osservatore->elemento_descritto(ctx, id, label, flags);
}

void ImGuiTestEngineHook_Log(ImGuiContext*, const char*, ...) {}

const char* ImGuiTestEngine_FindItemDebugLabel(ImGuiContext* ctx, ImGuiID id) {
  return g_osservatore ? g_osservatore->etichetta_di(ctx, id) : nullptr;
}
