# The release record, the version rule, the repository address and the checksum text.
ml_fuzz(fuzz_release SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/aggiornamenti/fuzz_release.cpp DEPS ml_aggiornamenti)
