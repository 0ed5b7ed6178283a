# Included from tests/: the setup routines' tests (tests/core/setup_*) and the setup windows'
# headless tests (tests/ui/setup_*), each against a temporary home.
file(GLOB setup_core_tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/core/setup_*_test.cpp)
add_executable(tolvane_setup_tests ${setup_core_tests})
target_link_libraries(tolvane_setup_tests PRIVATE tolvane_installer_core tolvane_uninstaller_core GTest::gtest GTest::gtest_main)
if(TARGET tolvane_editor_payload)
  target_link_libraries(tolvane_setup_tests PRIVATE tolvane_editor_payload)
  target_compile_definitions(tolvane_setup_tests PRIVATE TOLVANE_EDITOR_FILE="$<TARGET_FILE:Tolvane>")
endif()
tolvane_add_gtest(tolvane_setup_tests)

file(GLOB setup_ui_tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/ui/setup_*_test.cpp)
if(setup_ui_tests AND TARGET tolvane_installer_ui)
  add_executable(tolvane_setup_ui_tests ${setup_ui_tests})
  target_link_libraries(tolvane_setup_ui_tests PRIVATE tolvane_installer_ui tolvane_uninstaller_ui GTest::gtest GTest::gtest_main)
  tolvane_add_gtest(tolvane_setup_ui_tests)
endif()
