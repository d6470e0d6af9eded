# The main window's frame with many jobs (headless, with the program's fonts and style) and
# the real program's start-up to its first frame under a private X server.
ml_bench(bench_app_frame SOURCES ${CMAKE_CURRENT_LIST_DIR}/app/frame.cpp DEPS ml_test_ui)
target_include_directories(bench_app_frame PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
ml_bench(bench_app_avvio SOURCES ${CMAKE_CURRENT_LIST_DIR}/app/avvio.cpp DEPS X11 ml_piattaforma)
target_include_directories(bench_app_avvio PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src
  ${PROJECT_BINARY_DIR}/src/generato)
add_dependencies(bench_app_avvio vadora-lavori)
target_compile_definitions(bench_app_avvio PRIVATE ML_PROGRAMMA="$<TARGET_FILE:vadora-lavori>")
# The side panel alone: steady frames with many jobs, and the rebuilds of its sorted list.
ml_bench(bench_app_pannello SOURCES ${CMAKE_CURRENT_LIST_DIR}/app/pannello_laterale.cpp DEPS ml_test_ui)
target_include_directories(bench_app_pannello PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
# The real program with 10,000 and 100,000 jobs under a private X server: memory, panning
# frame rate, idle CPU.
find_package(X11)
pkg_check_modules(JPEG_BENCH IMPORTED_TARGET libjpeg)
if(TARGET X11::Xdamage AND TARGET X11::Xtst AND TARGET PkgConfig::JPEG_BENCH)
  ml_bench(bench_app_reale SOURCES ${CMAKE_CURRENT_LIST_DIR}/app/reale.cpp
    DEPS ml_ui X11::X11 X11::Xdamage X11::Xtst PkgConfig::JPEG_BENCH)
  target_include_directories(bench_app_reale PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  add_dependencies(bench_app_reale vadora-lavori)
  target_compile_definitions(bench_app_reale PRIVATE ML_PROGRAMMA="$<TARGET_FILE:vadora-lavori>")
endif()
# The font atlas: build time and size.
ml_bench(bench_app_font SOURCES ${CMAKE_CURRENT_LIST_DIR}/app/font.cpp DEPS ml_ui)
