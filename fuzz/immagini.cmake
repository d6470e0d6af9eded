# Picture decoders and the EXIF reader on arbitrary bytes.
ml_fuzz(fuzz_immagini SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/immagini/fuzz_immagini.cpp DEPS ml_immagini)
