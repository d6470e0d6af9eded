#include <gtest/gtest.h>

#include "ricerca/ricerca.h"

using ricerca::DestinazioneRicerca;
using ricerca::EsitoRicerca;
using ricerca::RisultatoRicerca;

namespace {

// The application's fields that a result can reach, in a known start state.
struct Campi {
  std::vector<RisultatoRicerca> risultati{{"lista", 1, 1}, {"lista", 2, 2}};
  std::optional<RisultatoRicerca> segnaposto = RisultatoRicerca{"marcatore", 3, 3};
  mappa_widget::MemoriaMappa memoria;
  std::optional<model::DialogoMessaggio> messaggio;
  bool modulo_aperto = false;
  double lat = 10, lon = 20;
  std::optional<std::string> errore = std::string("vecchio errore");

  Campi() { memoria.imposta_zoom(9); }
  ricerca::DestinatariRicerca destinatari() {
    ricerca::DestinatariRicerca d{&risultati, &segnaposto, &memoria, &messaggio};
    if (modulo_aperto) {
      d.modulo_lat = &lat;
      d.modulo_lon = &lon;
      d.modulo_errore = &errore;
    }
    return d;
  }
  void invariati_tranne_messaggio() const {
    EXPECT_EQ(risultati.size(), 2u);
    EXPECT_EQ(segnaposto->label, "marcatore");
    EXPECT_FALSE(memoria.centro_staccato());
    EXPECT_EQ(memoria.zoom(), 9);
    EXPECT_EQ(lat, 10);
    EXPECT_EQ(errore, "vecchio errore");
  }
};

EsitoRicerca hits(int n) {
  std::vector<ricerca::RisultatoRicerca> r;
  for (int i = 0; i < n; ++i) r.push_back({"hit " + std::to_string(i), 40.0 + i, 8.0 + i});
  return r;
}
EsitoRicerca errore(const std::string& t) { return ricerca::ErroreRicerca{t}; }

TEST(Instradamento, ErroriInUnMessaggio) {
  for (auto tipo : {DestinazioneRicerca::RigaRicerca, DestinazioneRicerca::ModuloLavoro}) {
    for (bool modulo : {false, true}) {
      Campi c;
      c.modulo_aperto = modulo;
      c.messaggio = model::DialogoMessaggio{"precedente", std::string("/x")};
      ricerca::instrada_esito_ricerca(errore("Ricerca non riuscita: boom"), tipo, c.destinatari());
      ASSERT_TRUE(c.messaggio);
      EXPECT_EQ(c.messaggio->testo, "Ricerca non riuscita: boom");
      EXPECT_FALSE(c.messaggio->cartella_mancante);
      c.invariati_tranne_messaggio();
    }
  }
}

TEST(Instradamento, RigaDiRicerca) {
  {
    Campi c;
    ricerca::instrada_esito_ricerca(hits(1), DestinazioneRicerca::RigaRicerca, c.destinatari());
    EXPECT_EQ(c.segnaposto->label, "hit 0");
    EXPECT_TRUE(c.risultati.empty());
    EXPECT_EQ(c.memoria.centro_staccato()->lat, 40.0);
    EXPECT_EQ(c.memoria.centro_staccato()->lon, 8.0);
    EXPECT_EQ(c.memoria.zoom(), 16.0);
  }
  {
    Campi c;
    ricerca::instrada_esito_ricerca(hits(3), DestinazioneRicerca::RigaRicerca, c.destinatari());
    ASSERT_EQ(c.risultati.size(), 3u);
    EXPECT_EQ(c.risultati[2].label, "hit 2");
    EXPECT_EQ(c.segnaposto->label, "marcatore");  // kept until a pick
    EXPECT_FALSE(c.memoria.centro_staccato());
  }
  {
    Campi c;
    ricerca::instrada_esito_ricerca(hits(0), DestinazioneRicerca::RigaRicerca, c.destinatari());
    EXPECT_EQ(c.messaggio->testo, "Nessun risultato trovato.");
    c.invariati_tranne_messaggio();
  }
}

TEST(Instradamento, ModuloLavoro) {
  {
    Campi c;  // no form open: dropped
    ricerca::instrada_esito_ricerca(hits(2), DestinazioneRicerca::ModuloLavoro, c.destinatari());
    EXPECT_FALSE(c.messaggio);
    c.invariati_tranne_messaggio();
    ricerca::instrada_esito_ricerca(hits(0), DestinazioneRicerca::ModuloLavoro, c.destinatari());
    EXPECT_FALSE(c.messaggio);
  }
  {
    Campi c;
    c.modulo_aperto = true;
    ricerca::instrada_esito_ricerca(hits(3), DestinazioneRicerca::ModuloLavoro, c.destinatari());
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
    ricerca::instrada_esito_ricerca(hits(0), DestinazioneRicerca::ModuloLavoro, c.destinatari());
    EXPECT_EQ(c.errore, "Indirizzo non trovato.");
    EXPECT_FALSE(c.messaggio);
    EXPECT_EQ(c.lat, 10);
  }
}

TEST(Instradamento, PresaSoloAdArrivo) {
  Campi c;
  ricerca::RicevitoreRicerca rx;
  ricerca::prendi_esito_ricerca(rx, DestinazioneRicerca::RigaRicerca, c.destinatari());
  auto [tx, r] = ricerca::CanaleRicerca::nuovo();
  rx = std::move(r);
  ricerca::prendi_esito_ricerca(rx, DestinazioneRicerca::RigaRicerca, c.destinatari());
  EXPECT_TRUE(rx.has_value());  // still in flight
  c.invariati_tranne_messaggio();
  tx.invia(hits(0));
  ricerca::prendi_esito_ricerca(rx, DestinazioneRicerca::RigaRicerca, c.destinatari());
  EXPECT_FALSE(rx.has_value());
  EXPECT_EQ(c.messaggio->testo, "Nessun risultato trovato.");
}

}  // namespace
