# The map overlay alone (PINs, labels, areas) over 10,000 and 100,000 visible jobs.
if(TARGET ml_test_ui)
  ml_bench(bench_overlay SOURCES ${CMAKE_CURRENT_LIST_DIR}/overlay.cpp DEPS ml_test_ui)
endif()
