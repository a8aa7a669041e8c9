# The building blocks of the onboard preferences window: the filterable tree
# form and the editors that change a JSON document in place.
set(_bui_onboard_tests ${CMAKE_CURRENT_LIST_DIR})
suite_add_test(brindlex-ui-onboard-form-tests LABEL brindlex-ui
  SOURCES ${_bui_onboard_tests}/grama_test.cpp
          ${_bui_onboard_tests}/json_editors_test.cpp
  LIBS brindlex-ui suite_test_support_qt)
