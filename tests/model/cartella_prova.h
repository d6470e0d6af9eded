/*
 * Gives each test a randomly named temporary folder and redirects the known folders into it,
 * undoing both afterwards. A derived fixture that overrides SetUp or TearDown has to call these as
 * well.
 */
#pragma once
// A temporary folder per test, with the known folders pointed inside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "piattaforma/cartelle.h"

class CartellaProva : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() /
           ("ml-model-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    piattaforma::sostituisci_cartelle_note(dir_ / "roaming", dir_ / "locali");
  }
  void TearDown() override {
    piattaforma::ripristina_cartelle_note();
    // With an error code the removal does not throw, so a folder that cannot be deleted does not
    // fail the test.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path scrivi(const std::filesystem::path& p, const std::string& testo) {
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete when its
    // path is returned.
    std::ofstream(p, std::ios::binary) << testo;
    return p;
  }
  static std::string leggi(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  std::filesystem::path cartella_config() const { return dir_ / "roaming" / "VadoraLavori" / "config"; }
  std::filesystem::path dir_;
};
