# Tests of what the printing program shows of the printers: the settings
# dialog, the printer menu, notices and progress bar, the printer panel and
# the first-run panel, each against a stand-in of the service and in a home
# folder of its own (program_home.h). Label: printer.
if(NOT TARGET suite_app OR NOT TARGET suite_test_support_qt)
  return()
endif()

set(_printer_tests ${CMAKE_CURRENT_LIST_DIR})
foreach(_part IN ITEMS progress_bar settings_dialog printer_menu printer_notifications
                       printer_panel first_run_message)
  string(REPLACE "_" "-" _name ${_part})
  suite_add_test(app-${_name}-tests LABEL printer
    SOURCES ${_printer_tests}/printer_fixtures.cpp ${_printer_tests}/test_clock.cpp
            ${_printer_tests}/${_part}_test.cpp
    LIBS suite_app app_program_home suite_test_support_qt)
endforeach()
