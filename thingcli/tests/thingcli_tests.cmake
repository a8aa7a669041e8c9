suite_add_test(thingcli_tests LABEL thingcli
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/process_runner.cpp
    ${CMAKE_CURRENT_LIST_DIR}/thingcli_test.cpp
  LIBS zaziv PkgConfig::MINIZIP)
if(TARGET thingcli_tests)
  add_dependencies(thingcli_tests thingcli)
endif()
if(TARGET thingcli_tests)
  # Where the program is when the test runs without SUITE_BIN_DIR.
  target_compile_definitions(thingcli_tests PRIVATE THINGCLI_PROGRAM="$<TARGET_FILE:thingcli>")
endif()
