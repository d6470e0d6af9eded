# Picture decoders and the EXIF reader on arbitrary bytes.
ml_fuzz(fuzz_immagini SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/immagini/fuzz_immagini.cpp DEPS ml_immagini)
ml_fuzz(fuzz_bmp SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/immagini/fuzz_bmp.cpp DEPS ml_immagini)
ml_fuzz(fuzz_exif SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/immagini/fuzz_exif.cpp DEPS ml_immagini)
