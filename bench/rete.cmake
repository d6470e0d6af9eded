# The network clients: reply reading, SHA-256, a search and an update download on loopback.
pkg_check_modules(HTTPLIB_BENCH_RETE REQUIRED IMPORTED_TARGET cpp-httplib)
ml_bench(bench_rete SOURCES ${CMAKE_CURRENT_LIST_DIR}/rete.cpp DEPS ml_ui PkgConfig::HTTPLIB_BENCH_RETE Threads::Threads)
