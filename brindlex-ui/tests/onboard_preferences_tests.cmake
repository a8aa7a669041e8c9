# The building blocks of the onboard preferences window: the filterable tree
# form and the editors that change a JSON document in place.
set(_bui_onboard_tests ${CMAKE_CURRENT_LIST_DIR})
suite_add_test(brindlex-ui-onboard-form-tests LABEL brindlex-ui
  SOURCES ${_bui_onboard_tests}/grama_test.cpp
          ${_bui_onboard_tests}/json_editors_test.cpp
  LIBS brindlex-ui suite_test_support_qt)

# The onboard-preferences form on the scenario's map and the dialog that
# reads, writes and resets it through the stand-in of the service.
if(TARGET brindlex_standin_core)
  suite_add_test(brindlex-ui-onboard-preferences-tests LABEL brindlex-ui
    SOURCES ${_bui_onboard_tests}/eeprom_form_support.cpp
            ${_bui_onboard_tests}/eeprom_grama_test.cpp
            ${_bui_onboard_tests}/onboard_preferences_test.cpp
            ${_bui_onboard_tests}/service_fixture.cpp
            ${_bui_onboard_tests}/machine_dialog_support.cpp
    LIBS brindlex-ui brindlex_standin_core suite_test_support_qt)
endif()
