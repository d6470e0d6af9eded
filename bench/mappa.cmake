# Tile decoding and filling a window-sized view from the disk cache and from a loopback server.
pkg_check_modules(HTTPLIB_BENCH REQUIRED IMPORTED_TARGET cpp-httplib)
if(TARGET ml_test_support)
  ml_bench(bench_mappa SOURCES ${CMAKE_CURRENT_LIST_DIR}/mappa.cpp
    DEPS ml_mappa_widget ml_immagini ml_test_support PkgConfig::HTTPLIB_BENCH Threads::Threads)
  target_include_directories(bench_mappa PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
endif()
