suite_add_test(brindlex_json_rpc_tests
  LABEL brindlex
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/json_rpc_test.cpp
  LIBS brindlex suite_test_support)
