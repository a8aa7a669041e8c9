# The client against the service stand-in, in process and over loopback.
if(EXISTS ${CMAKE_SOURCE_DIR}/standin/CMakeLists.txt AND (NOT SUITE_PARTS OR "standin" IN_LIST SUITE_PARTS))
  suite_add_test(brindlex_client_tests
    LABEL brindlex
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/client_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/loopback_server.cpp
    LIBS brindlex brindlex_standin_core suite_test_support)
endif()

suite_add_test(brindlex_asynchronous_method_tests
  LABEL brindlex
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/asynchronous_method_test.cpp
  LIBS brindlex suite_test_support)
