# The geo-search reply and the typed coordinates.
ml_fuzz(fuzz_risposta_ricerca SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ricerca/fuzz_risposta.cpp DEPS ml_ricerca)
