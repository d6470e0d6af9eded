ml_fuzz(fuzz_lettore_json SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/lettore_json.cpp DEPS ml_model)
