# Tests of the scanner program's sharing: the private backup and the
# publication of a scan, the share dialog with its photo and form, the
# sign-in, settings, welcome and what's-new dialogs; offscreen against the
# service stand-in's scanner and the web stand-in over HTTPS. Every test runs
# in a home folder of its own (program_home.h).
if(NOT TARGET suite_app OR NOT TARGET suite_test_support_qt)
  return()
endif()

set(_scan_sharing_tests ${CMAKE_CURRENT_LIST_DIR})
suite_add_test(scan-sharing-tests LABEL scan
  SOURCES ${_scan_sharing_tests}/gallerion_standin_client.cpp
          ${_scan_sharing_tests}/scan_sharing_fixture.cpp
          ${_scan_sharing_tests}/widget_lookup.cpp
          ${_scan_sharing_tests}/scan_gallerion_publish_test.cpp
          ${_scan_sharing_tests}/scan_share_dialog_test.cpp
          ${_scan_sharing_tests}/scan_sharing_dialogs_test.cpp
  LIBS suite_app app_program_home app_test_support suite_test_support_qt)

# The last step of a scan shows the scan in the window's 3D view: on an X
# server.
suite_add_test(scan-finished-step-tests LABEL scan XVFB
  SOURCES ${_scan_sharing_tests}/gallerion_standin_client.cpp
          ${_scan_sharing_tests}/scan_sharing_fixture.cpp
          ${_scan_sharing_tests}/widget_lookup.cpp
          ${_scan_sharing_tests}/scan_finished_step_test.cpp
  LIBS suite_app app_program_home app_test_support suite_test_support_qt)
