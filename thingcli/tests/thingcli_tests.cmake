suite_add_test(thingcli_tests LABEL thingcli
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/process_runner.cpp
    ${CMAKE_CURRENT_LIST_DIR}/thingcli_test.cpp
  LIBS zaziv PkgConfig::MINIZIP suite_test_support)
if(TARGET thingcli_tests)
  add_dependencies(thingcli_tests thingcli)
endif()
