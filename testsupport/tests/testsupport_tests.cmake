suite_add_test(testsupport_tests LABEL testsupport
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/testsupport_test.cpp
  LIBS suite_test_support)
if(TARGET testsupport_tests AND TARGET brindlex-standin)
  add_dependencies(testsupport_tests brindlex-standin)
endif()
