# Side panel: steady frames with many jobs, and the rebuilds of the visible sorted list.
if(TARGET ml_test_ui)
  ml_bench(bench_lista SOURCES ${CMAKE_CURRENT_LIST_DIR}/lista.cpp DEPS ml_test_ui ml_ui)
endif()
