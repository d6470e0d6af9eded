/*
 * Checks where the outcome of an address search ends up: in the message dialog, the results list,
 * the marker and map, or the open job form. Each test puts an application into a known state,
 * routes an outcome for one of two destinations, applies the resulting action and looks at the
 * fields that changed or had to stay. The last test takes the outcome from a channel instead,
 * before and after it arrives.
 */
#include <gtest/gtest.h>

#include "app/applicazione.h"
#include "app/barra_superiore.h"
#include "ricerca/ricerca.h"

using ricerca::DestinazioneRicerca;
using ricerca::EsitoRicerca;
using ricerca::RisultatoRicerca;

namespace {

// The application's fields that a result can reach, in a known start state; a result is
// routed and then carried out on them.
struct Campi {
  app::Applicazione a;
  // These references are shorthand for fields of a, so the tests see directly what the action
  // changed there.
  std::vector<RisultatoRicerca>& risultati = a.risultati;
  std::optional<RisultatoRicerca>& segnaposto = a.segnaposto;
  mappa_widget::MemoriaMappa& memoria = a.memoria_mappa;
  std::optional<model::DialogoMessaggio>& messaggio = a.messaggio;
  // The form's values live here between calls, since the form itself is built anew on each call
  // while modulo_aperto is set.
  bool modulo_aperto = false;
  double lat = 10, lon = 20;
  std::optional<std::string> errore = std::string("vecchio errore");

  Campi() {
    risultati = {{"lista", 1, 1}, {"lista", 2, 2}};
    segnaposto = RisultatoRicerca{"marcatore", 3, 3};
    memoria.imposta_zoom(9);
  }
  // The open form holds the job's position and its error line while the result is applied.
  void applica(std::optional<ricerca::AzioneRicerca> azione) {
    if (modulo_aperto) {
      a.modulo = app::ModuloLavoro{};
      a.modulo->lavoro.lat = lat;
      a.modulo->lavoro.lon = lon;
      a.modulo->errore = errore;
    }
    // An empty action means there is nothing to carry out, as when no outcome has arrived yet.
    if (azione) app::applica_ricerca(a, std::move(*azione));
    // Copied back only while a form exists; otherwise the earlier values stay.
    if (a.modulo) {
      lat = a.modulo->lavoro.lat;
      lon = a.modulo->lavoro.lon;
      errore = a.modulo->errore;
    }
  }
  void instrada(EsitoRicerca esito, DestinazioneRicerca tipo) {
    applica(ricerca::instrada_esito_ricerca(std::move(esito), tipo));
  }
  void prendi(ricerca::RicevitoreRicerca& rx, DestinazioneRicerca tipo) {
    applica(ricerca::prendi_esito_ricerca(rx, tipo));
  }
  // Leaves out messaggio, because the callers expect different things of it.
  void invariati_tranne_messaggio() const {
    EXPECT_EQ(risultati.size(), 2u);
    EXPECT_EQ(segnaposto->label, "marcatore");
    EXPECT_FALSE(memoria.centro_staccato());
    EXPECT_EQ(memoria.zoom(), 9);
    EXPECT_EQ(lat, 10);
    EXPECT_EQ(errore, "vecchio errore");
  }
};

// Hit i lies at 40+i, 8+i, so hits(3) ends with "hit 2" at 42, 10, and the first hit is easy to
// tell from the others.
EsitoRicerca hits(int n) {
  std::vector<ricerca::RisultatoRicerca> r;
  for (int i = 0; i < n; ++i) r.push_back({"hit " + std::to_string(i), 40.0 + i, 8.0 + i});
  return r;
}
EsitoRicerca errore(const std::string& t) { return ricerca::ErroreRicerca{t}; }

// A failed search goes to the dialog for both destinations, with or without a form, and the form's
// own error line keeps its old text. The new message replaces the earlier one whole, so the
// missing folder from "/x" must be gone too.
TEST(Instradamento, ErroriInUnMessaggio) {
  for (auto tipo : {DestinazioneRicerca::RigaRicerca, DestinazioneRicerca::ModuloLavoro}) {
    for (bool modulo : {false, true}) {
      Campi c;
      c.modulo_aperto = modulo;
      c.messaggio = model::DialogoMessaggio{"precedente", std::string("/x")};
      c.instrada(errore("Ricerca non riuscita: boom"), tipo);
      ASSERT_TRUE(c.messaggio);
      EXPECT_EQ(c.messaggio->testo, "Ricerca non riuscita: boom");
      EXPECT_FALSE(c.messaggio->cartella_mancante);
      c.invariati_tranne_messaggio();
    }
  }
}

// A single hit is taken at once: it becomes the marker, empties the list and centres the map at
// zoom 16. Several hits only replace the list, and none gives a message and changes nothing else.
TEST(Instradamento, RigaDiRicerca) {
  {
    Campi c;
    c.instrada(hits(1), DestinazioneRicerca::RigaRicerca);
    EXPECT_EQ(c.segnaposto->label, "hit 0");
    EXPECT_TRUE(c.risultati.empty());
    EXPECT_EQ(c.memoria.centro_staccato()->lat, 40.0);
    EXPECT_EQ(c.memoria.centro_staccato()->lon, 8.0);
    EXPECT_EQ(c.memoria.zoom(), 16.0);
  }
  {
    Campi c;
    c.instrada(hits(3), DestinazioneRicerca::RigaRicerca);
    ASSERT_EQ(c.risultati.size(), 3u);
    EXPECT_EQ(c.risultati[2].label, "hit 2");
    EXPECT_EQ(c.segnaposto->label, "marcatore");  // kept until a pick
    EXPECT_FALSE(c.memoria.centro_staccato());
  }
  {
    Campi c;
    c.instrada(hits(0), DestinazioneRicerca::RigaRicerca);
    EXPECT_EQ(c.messaggio->testo, "Nessun risultato trovato.");
    c.invariati_tranne_messaggio();
  }
}

// The form takes the first hit without offering a choice, clears its error line and moves the map,
// leaving the search row's list and marker alone. With no hits, the notice goes to the form's
// error line and not to the dialog.
TEST(Instradamento, ModuloLavoro) {
  {
    Campi c;  // no form open: dropped
    c.instrada(hits(2), DestinazioneRicerca::ModuloLavoro);
    EXPECT_FALSE(c.messaggio);
    c.invariati_tranne_messaggio();
    c.instrada(hits(0), DestinazioneRicerca::ModuloLavoro);
    EXPECT_FALSE(c.messaggio);
  }
  {
    Campi c;
    c.modulo_aperto = true;
    c.instrada(hits(3), DestinazioneRicerca::ModuloLavoro);
    EXPECT_EQ(c.lat, 40.0);
    EXPECT_EQ(c.lon, 8.0);
    EXPECT_FALSE(c.errore);
    EXPECT_EQ(c.memoria.centro_staccato()->lat, 40.0);
    EXPECT_EQ(c.memoria.zoom(), 16.0);
    EXPECT_EQ(c.risultati.size(), 2u);  // no results list
    EXPECT_EQ(c.segnaposto->label, "marcatore");
  }
  {
    Campi c;
    c.modulo_aperto = true;
    c.instrada(hits(0), DestinazioneRicerca::ModuloLavoro);
    EXPECT_EQ(c.errore, "Indirizzo non trovato.");
    EXPECT_FALSE(c.messaggio);
    EXPECT_EQ(c.lat, 10);
  }
}

// The receiver goes through three states: empty, waiting and delivered. Only delivery produces an
// action, and it also empties the receiver, so an outcome is taken once.
TEST(Instradamento, PresaSoloAdArrivo) {
  Campi c;
  ricerca::RicevitoreRicerca rx;
  c.prendi(rx, DestinazioneRicerca::RigaRicerca);
  auto [tx, r] = ricerca::CanaleRicerca::nuovo();
  rx = std::move(r);
  c.prendi(rx, DestinazioneRicerca::RigaRicerca);
  EXPECT_TRUE(rx.has_value());  // still in flight
  c.invariati_tranne_messaggio();
  tx.invia(hits(0));
  c.prendi(rx, DestinazioneRicerca::RigaRicerca);
  EXPECT_FALSE(rx.has_value());
  EXPECT_EQ(c.messaggio->testo, "Nessun risultato trovato.");
}

}  // namespace
