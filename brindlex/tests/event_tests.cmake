suite_add_test(brindlex_event_test LABEL brindlex
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/event_test.cpp
  LIBS brindlex)
