# The Windows build's third-party libraries: static builds made by scripts/setup-windows.sh
# under the tool-chain file's prefix, given the same target names that pkg-config gives
# them on Linux, so that the rest of the build does not care where they came from.
function(ml_statica target)
  cmake_parse_arguments(L "" "" "NOMI;LINK;DEFINIZIONI;INCLUDE" ${ARGN})
  string(MAKE_C_IDENTIFIER "ML_${target}" var)
  find_library(${var} NAMES ${L_NOMI} REQUIRED)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_link_libraries(${target} INTERFACE ${${var}} ${L_LINK})
  target_include_directories(${target} SYSTEM INTERFACE "${ML_MINGW_PREFIX}/include" ${L_INCLUDE})
  if(L_DEFINIZIONI)
    target_compile_definitions(${target} INTERFACE ${L_DEFINIZIONI})
  endif()
endfunction()

set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)

ml_statica(PkgConfig::PNG NOMI png16 png LINK ZLIB::ZLIB)
ml_statica(PkgConfig::WEBP NOMI webp)
ml_statica(PkgConfig::FREETYPE NOMI freetype LINK ZLIB::ZLIB INCLUDE "${ML_MINGW_PREFIX}/include/freetype2")
ml_statica(PkgConfig::GLFW NOMI glfw3 LINK gdi32)
ml_statica(PkgConfig::CURL NOMI curl LINK ZLIB::ZLIB ws2_32 crypt32 bcrypt advapi32 secur32 normaliz
  DEFINIZIONI CURL_STATICLIB)
ml_statica(PkgConfig::ICU NOMI icuuc DEFINIZIONI U_STATIC_IMPLEMENTATION)
add_library(PkgConfig::GTK3 INTERFACE IMPORTED GLOBAL)
add_library(PkgConfig::HTTPLIB INTERFACE IMPORTED GLOBAL)
target_include_directories(PkgConfig::HTTPLIB SYSTEM INTERFACE "${ML_MINGW_PREFIX}/include")
target_link_libraries(PkgConfig::HTTPLIB INTERFACE ws2_32)
