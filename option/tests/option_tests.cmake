suite_add_test(option_tests LABEL option
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/option_parser_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/option_usage_test.cpp
  LIBS suite_option)
