#pragma once
// The running program and the programs it starts.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "piattaforma/file.h"

namespace piattaforma {

// What an executable file of this system is: the ending of its name (".exe" on Windows,
// nothing on Linux), its first bytes ("MZ", "\x7fELF") and the system's name for messages.
#ifdef _WIN32
inline constexpr std::string_view ESTENSIONE_ESEGUIBILE = ".exe";
inline constexpr std::string_view FIRMA_ESEGUIBILE = "MZ";
inline constexpr std::string_view NOME_SISTEMA = "Windows";
#else
inline constexpr std::string_view ESTENSIONE_ESEGUIBILE = "";
inline constexpr std::string_view FIRMA_ESEGUIBILE = "\x7f" "ELF";
inline constexpr std::string_view NOME_SISTEMA = "Linux";
#endif

// Full path of the running executable; empty when it cannot be found.
std::optional<std::filesystem::path> percorso_eseguibile();

// The program that opens a folder for the user: explorer.exe by its full path in the
// Windows folder (never looked up in PATH or the current folder), xdg-open on Linux.
std::string gestore_file();

// Starts a program with these arguments (argv[0] is the program, looked up in PATH
// when it has no folder) without a shell and without waiting for it. The child is
// reaped in the background, so it never stays behind as a zombie.
Esito avvia_processo(const std::vector<std::string>& argomenti);

// Whether a program named without a folder can be started: an executable file of that name
// in a folder of PATH (on Windows, where CreateProcessW looks).
bool programma_trovato(const std::string& nome);

}  // namespace piattaforma
