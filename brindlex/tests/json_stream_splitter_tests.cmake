suite_add_test(brindlex_json_stream_splitter_tests
  LABEL brindlex
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/json_stream_splitter_test.cpp
  LIBS brindlex)
