# The make dialogs and the export job mover, against the stand-in of the
# service.
set(_bui_make_tests ${CMAKE_CURRENT_LIST_DIR})
if(TARGET brindlex_standin_core)
  # The profile folder is set by a global test environment: a program of its own.
  suite_add_test(brindlex-ui-make-dialog-tests LABEL brindlex-ui OWN_PROGRAM
    SOURCES ${_bui_make_tests}/service_fixture.cpp
            ${_bui_make_tests}/machine_dialog_support.cpp
            ${_bui_make_tests}/make_dialog_support.cpp
            ${_bui_make_tests}/make_dialog_test.cpp
            ${_bui_make_tests}/make_zaziv_dialog_test.cpp
            ${_bui_make_tests}/make_gcode_dialog_test.cpp
            ${_bui_make_tests}/export_job_mover_test.cpp
    LIBS brindlex-ui brindlex_standin_core suite_test_support_qt)
endif()

# The preview shows the sliced toolpath with OpenGL: under an X server.
if(TARGET brindlex_standin_core)
  suite_add_test(brindlex-ui-make-preview-tests LABEL brindlex-ui
    XVFB
    SOURCES ${_bui_make_tests}/service_fixture.cpp
            ${_bui_make_tests}/machine_dialog_support.cpp
            ${_bui_make_tests}/make_dialog_support.cpp
            ${_bui_make_tests}/make_preview_test.cpp
    LIBS brindlex-ui brindlex_standin_core suite_test_support_qt)
endif()
