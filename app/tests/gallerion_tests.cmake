# Tests of the sharing-service client: its values, addresses and records
# without a network, and its requests, sign-in and record fetches against
# the web stand-in over HTTPS. Every test runs in a home folder of its own
# (program_home.h), so the settings it writes go with it.
if(NOT TARGET suite_app OR NOT TARGET suite_test_support_qt)
  return()
endif()

set(_gallerion_tests ${CMAKE_CURRENT_LIST_DIR})

suite_add_test(gallerion-value-tests LABEL gallerion
  SOURCES ${_gallerion_tests}/gallerion_values_test.cpp
          ${_gallerion_tests}/gallerion_records_test.cpp
  LIBS suite_app app_program_home suite_test_support_qt)

suite_add_test(gallerion-network-tests LABEL gallerion
  SOURCES ${_gallerion_tests}/served_records.cpp ${_gallerion_tests}/gallerion_network_test.cpp
  LIBS suite_app app_program_home suite_test_support_qt)

# The main window's panel of the signed-in user: the program's own
# application object with its windows, on an X server.
if(TARGET app_test_support)
  suite_add_test(gallerion-api-widget-tests LABEL gallerion XVFB
    SOURCES ${_gallerion_tests}/served_records.cpp ${_gallerion_tests}/window_controls.cpp
            ${_gallerion_tests}/gallerion_api_widget_test.cpp
    LIBS suite_app app_program_home app_test_support suite_test_support_qt_tools)
endif()
