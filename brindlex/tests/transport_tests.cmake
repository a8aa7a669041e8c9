suite_add_test(brindlex_transport_tests
  LABEL brindlex
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/transport_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/loopback_server.cpp
  LIBS brindlex suite_test_support)
