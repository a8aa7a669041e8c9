suite_add_test(brindlex_log_test LABEL brindlex
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/log_test.cpp
  LIBS brindlex_log suite_test_support)
if(TARGET brindlex_log_test)
  # The time layout of the log file is internal to the library.
  target_include_directories(brindlex_log_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
endif()
