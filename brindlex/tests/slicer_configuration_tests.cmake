suite_add_test(brindlex_slicer_configuration_test LABEL brindlex
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/slicer_configuration_test.cpp
  LIBS brindlex suite_test_support)
