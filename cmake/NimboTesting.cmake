# nimbo_add_test(<name> SOURCES <files...> LIBS <targets...> [GUI | DISPLAY])
# One GoogleTest executable per subsystem test folder, registered with CTest.
# GUI tests link the wxApp-based main; the others a main with wxInitializer.
# DISPLAY tests have no windows of their own but start programs that show
# theirs on the test display.
function(nimbo_add_test name)
  cmake_parse_arguments(T "GUI;DISPLAY" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_GUI)
    target_link_libraries(${name} PRIVATE nimbo_test_gui_main)
  else()
    target_link_libraries(${name} PRIVATE nimbo_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    NIMBO_STAGE_DIR="${NIMBO_STAGE_DIR}"
    NIMBO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # Listed when ctest runs (under Xvfb): GUI tests cannot start at build time,
  # which has no display.
  set(props TIMEOUT 300)
  if(T_GUI OR T_DISPLAY)
    # All GUI tests share one display, its clipboard and its focus.
    list(APPEND props RESOURCE_LOCK display)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES ${props})
endfunction()
