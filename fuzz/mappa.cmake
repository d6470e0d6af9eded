# The map widget's parsers of outside input: cache files and HTTP caching headers; and the
# projection, which must give defined tile numbers for any double.
ml_fuzz(fuzz_mappa_cache SOURCES ${CMAKE_CURRENT_LIST_DIR}/mappa_cache.cpp DEPS ml_mappa_widget)
