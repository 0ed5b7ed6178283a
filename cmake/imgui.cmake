# Dear ImGui 1.92 built from Debian's source package with the project's own configuration
# (32-bit ImWchar, FreeType as the font loader, see src/platform/gui/imgui_config.h): the target
# tolvane_imgui, with the core, imgui_stdlib, the FreeType loader and the GLFW and OpenGL 3
# backends. The sources are fetched into the build folder on first configure (the pinned version
# first, see scripts/fetch-source.sh); TOLVANE_IMGUI_DIR points elsewhere to reuse a copy.
set(TOLVANE_IMGUI_VERSION 1.92.2b+ds-1 CACHE STRING "Debian version of the imgui source package fetched")
set(TOLVANE_IMGUI_DIR ${CMAKE_BINARY_DIR}/_deps/imgui CACHE PATH "Unpacked Dear ImGui 1.92 source package")
if(NOT EXISTS ${TOLVANE_IMGUI_DIR}/imgui.cpp)
  message(STATUS "Fetching the Dear ImGui source package into ${TOLVANE_IMGUI_DIR}")
  execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/fetch-source.sh imgui=${TOLVANE_IMGUI_VERSION} ${TOLVANE_IMGUI_DIR}
                  RESULT_VARIABLE fetch_result)
  if(NOT fetch_result EQUAL 0 OR NOT EXISTS ${TOLVANE_IMGUI_DIR}/imgui.cpp)
    message(FATAL_ERROR "Could not fetch the Dear ImGui sources (apt-get source imgui)")
  endif()
endif()
file(STRINGS ${TOLVANE_IMGUI_DIR}/imgui.h imgui_version_line REGEX "^#define IMGUI_VERSION ")
if(NOT imgui_version_line MATCHES "\"1\\.92[.\"]")
  message(FATAL_ERROR "Dear ImGui 1.92.x expected in ${TOLVANE_IMGUI_DIR}, found: ${imgui_version_line}")
endif()

set(d ${TOLVANE_IMGUI_DIR})
add_library(tolvane_imgui STATIC
  ${d}/imgui.cpp ${d}/imgui_draw.cpp ${d}/imgui_tables.cpp ${d}/imgui_widgets.cpp
  ${d}/misc/cpp/imgui_stdlib.cpp ${d}/misc/freetype/imgui_freetype.cpp
  ${d}/backends/imgui_impl_glfw.cpp ${d}/backends/imgui_impl_opengl3.cpp)
target_include_directories(tolvane_imgui SYSTEM PUBLIC ${d} ${d}/misc/cpp ${d}/misc/freetype)
target_include_directories(tolvane_imgui PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(tolvane_imgui PUBLIC IMGUI_USER_CONFIG="platform/gui/imgui_config.h")
target_compile_options(tolvane_imgui PRIVATE -w)
target_link_libraries(tolvane_imgui PUBLIC PkgConfig::GLFW PkgConfig::FREETYPE ${CMAKE_DL_LIBS})
unset(d)
