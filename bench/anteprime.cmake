# Preview pictures: in-process timings of the preview path against a full decode, and a
# one-shot command timed as a whole process against vipsthumbnail.
ml_bench(bench_anteprime SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/anteprime/bench_anteprime.cpp DEPS ml_immagini)
target_include_directories(bench_anteprime PRIVATE ${PROJECT_SOURCE_DIR}/tests)
ml_bench(anteprima_file SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/anteprime/anteprima_file.cpp DEPS ml_immagini)
