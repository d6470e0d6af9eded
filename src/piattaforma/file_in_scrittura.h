#pragma once
// A file written piece by piece from its start and flushed through to the device before
// it is closed (the update's download).
#include <cstddef>
#include <filesystem>

#include "piattaforma/file.h"

namespace piattaforma {

class FileInScrittura {
 public:
  FileInScrittura() = default;
  ~FileInScrittura();
  FileInScrittura(const FileInScrittura&) = delete;
  FileInScrittura& operator=(const FileInScrittura&) = delete;

  // Creates the file for writing, emptying one of that name.
  Esito crea(const std::filesystem::path& p);
  // Writes all of it: an interrupted write is repeated, one that writes nothing fails.
  Esito scrivi(const char* dati, std::size_t n);
  // The system's buffers through to the device (fsync, FlushFileBuffers).
  Esito sincronizza();
  void chiudi();

 private:
#ifdef _WIN32
  void* h_ = nullptr;
#else
  int fd_ = -1;
#endif
};

}  // namespace piattaforma
