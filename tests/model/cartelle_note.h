#pragma once
// A test with a temporary folder of its own and the known folders pointed inside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "piattaforma/cartelle.h"
#include "support/cartella_prova.h"

class CartelleNoteProva : public ::testing::Test {
 protected:
  void SetUp() override { piattaforma::sostituisci_cartelle_note(dir_ / "roaming", dir_ / "locali"); }
  void TearDown() override { piattaforma::ripristina_cartelle_note(); }
  std::filesystem::path cartella_config() const { return dir_ / "roaming" / "VadoraLavori" / "config"; }

  prova::CartellaProva cartella_;
  const std::filesystem::path dir_ = cartella_.percorso();
};
