suite_add_test(portward_tests LABEL portward
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/portward_tests.cpp
  LIBS portward winlayer)
