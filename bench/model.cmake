ml_bench(bench_model SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/model_bench.cpp DEPS ml_model)
