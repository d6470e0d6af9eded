# Dear ImGui built from Debian's source package (unpacked by scripts/setup.sh) with
# 32-bit characters, so that emoji above U+FFFF can be drawn, and FreeType glyphs.
if(NOT EXISTS "${ML_IMGUI_DIR}/imgui.h")
  message(FATAL_ERROR "Dear ImGui sources not found in ${ML_IMGUI_DIR}: run scripts/setup.sh")
endif()
file(STRINGS "${ML_IMGUI_DIR}/imgui.h" ML_IMGUI_VERSIONE REGEX "^#define IMGUI_VERSION_NUM ")
if(NOT ML_IMGUI_VERSIONE MATCHES " 18600$")
  message(FATAL_ERROR "${ML_IMGUI_DIR} holds another Dear ImGui (${ML_IMGUI_VERSIONE}), not 1.86")
endif()

if(NOT WIN32)
  pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
endif()

add_library(imgui STATIC
  ${ML_IMGUI_DIR}/imgui.cpp
  ${ML_IMGUI_DIR}/imgui_draw.cpp
  ${ML_IMGUI_DIR}/imgui_tables.cpp
  ${ML_IMGUI_DIR}/imgui_widgets.cpp
  ${ML_IMGUI_DIR}/imgui_demo.cpp
  ${ML_IMGUI_DIR}/misc/freetype/imgui_freetype.cpp
  ${ML_IMGUI_DIR}/misc/cpp/imgui_stdlib.cpp
  # Item hooks, switched on only by the headless UI driver of the tests.
  ${PROJECT_SOURCE_DIR}/src/piattaforma/finestra/ganci/ganci_imgui.cpp)
target_include_directories(imgui SYSTEM PUBLIC ${ML_IMGUI_DIR} ${ML_IMGUI_DIR}/misc/cpp ${ML_IMGUI_DIR}/misc/freetype)
target_include_directories(imgui PUBLIC ${PROJECT_SOURCE_DIR}/src/piattaforma/finestra/ganci)
# IMGUI_DISABLE_SSE: the toolkit's SSE path normalises every outline with the approximate
# reciprocal square root (rsqrtss), whose last bits differ between CPU makers, so the same
# frame would be drawn differently on different machines.
target_compile_definitions(imgui PUBLIC IMGUI_USE_WCHAR32 IMGUI_ENABLE_FREETYPE IMGUI_DISABLE_OBSOLETE_FUNCTIONS
  IMGUI_ENABLE_TEST_ENGINE IMGUI_DISABLE_SSE)
target_link_libraries(imgui PUBLIC PkgConfig::FREETYPE)
set_target_properties(imgui PROPERTIES POSITION_INDEPENDENT_CODE ON)

# Window and renderer backends, used only by the real window.
if(NOT WIN32)
  pkg_check_modules(GLFW REQUIRED IMPORTED_TARGET glfw3)
endif()
find_package(OpenGL REQUIRED)
add_library(imgui_backend STATIC
  ${ML_IMGUI_DIR}/backends/imgui_impl_glfw.cpp
  ${ML_IMGUI_DIR}/backends/imgui_impl_opengl3.cpp)
target_include_directories(imgui_backend SYSTEM PUBLIC ${ML_IMGUI_DIR}/backends)
if(NOT WIN32)
  # The renderer's bundled GL loader of this version writes one entry past its table; the
  # system's GL library exports every entry point, so the renderer links to them directly.
  set_source_files_properties(${ML_IMGUI_DIR}/backends/imgui_impl_opengl3.cpp PROPERTIES
    COMPILE_DEFINITIONS "IMGUI_IMPL_OPENGL_LOADER_CUSTOM;GL_GLEXT_PROTOTYPES"
    COMPILE_OPTIONS "-include;GL/gl.h")
endif()
target_link_libraries(imgui_backend PUBLIC imgui PkgConfig::GLFW OpenGL::GL ${CMAKE_DL_LIBS})
