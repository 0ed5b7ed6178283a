# Collects the characters of the UI texts at build time, for the font atlas's glyph ranges.
# The tests are scanned too, so texts they type or look up have glyphs in the harness.
if(CMAKE_CROSSCOMPILING)
  # Built for and run on the build machine.
  include(ExternalProject)
  set(ui_chars_gen_dir ${CMAKE_BINARY_DIR}/host-tools)
  set(ui_chars_gen ${ui_chars_gen_dir}/tolvane_ui_chars_gen)
  ExternalProject_Add(tolvane_ui_chars_gen_host
    SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/tools
    BINARY_DIR ${ui_chars_gen_dir}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${ui_chars_gen})
  set(ui_chars_gen_depends tolvane_ui_chars_gen_host)
else()
  add_executable(tolvane_ui_chars_gen ${CMAKE_CURRENT_LIST_DIR}/tools/ui_chars_gen.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/fonts_charset.cpp)
  target_include_directories(tolvane_ui_chars_gen PRIVATE ${PROJECT_SOURCE_DIR}/src)
  set(ui_chars_gen tolvane_ui_chars_gen)
  set(ui_chars_gen_depends tolvane_ui_chars_gen)
endif()
file(GLOB_RECURSE ui_text_sources CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h
     ${PROJECT_SOURCE_DIR}/setup/*.cpp ${PROJECT_SOURCE_DIR}/setup/*.h
     ${PROJECT_SOURCE_DIR}/tests/*.cpp ${PROJECT_SOURCE_DIR}/tests/*.h)
set(ui_chars_dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
add_custom_command(OUTPUT ${ui_chars_dir}/ui_chars.inc
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${ui_chars_dir}
                   COMMAND ${ui_chars_gen} ${ui_chars_dir}/ui_chars.inc
                           ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/setup ${PROJECT_SOURCE_DIR}/tests
                   DEPENDS ${ui_chars_gen_depends} ${ui_text_sources}
                   COMMENT "Collecting the UI texts' characters")
add_custom_target(tolvane_ui_chars DEPENDS ${ui_chars_dir}/ui_chars.inc)
add_dependencies(tolvane_gui tolvane_ui_chars)
target_include_directories(tolvane_gui PRIVATE ${ui_chars_dir})
