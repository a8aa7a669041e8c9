# The machine windows (control panel, direct controls, firmware upload, the
# old-firmware check) and the widget factory that opens them, against the
# stand-in of the service.
set(_bui_machine_tests ${CMAKE_CURRENT_LIST_DIR})
if(TARGET brindlex_standin_core)
  suite_add_test(brindlex-ui-machine-dialog-tests LABEL brindlex-ui
    SOURCES ${_bui_machine_tests}/test_files.cpp
            ${_bui_machine_tests}/service_fixture.cpp
            ${_bui_machine_tests}/machine_dialog_support.cpp
            ${_bui_machine_tests}/control_panel_test.cpp
            ${_bui_machine_tests}/direct_controls_test.cpp
            ${_bui_machine_tests}/firmware_upload_test.cpp
            ${_bui_machine_tests}/old_firmware_check_test.cpp
            ${_bui_machine_tests}/widget_factory_test.cpp
    LIBS brindlex-ui brindlex_standin_core suite_test_support_qt)
endif()
