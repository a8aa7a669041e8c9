# Tests of the scanner program's foundations: the step life cycle and the
# dialog frame, the settings and the scanner's folders, the theme functions
# and small widgets, the step chain and the picture gallery; finding and
# connecting the scanner, its name field and its camera against the service
# stand-in's simulated scanners (offscreen). Every test runs in a home folder
# of its own (program_home.h).
if(NOT TARGET suite_app OR NOT TARGET suite_test_support_qt)
  return()
endif()

set(_scan_tests ${CMAKE_CURRENT_LIST_DIR})
function(_scan_add_test name)
  suite_add_test(${name} LABEL scan
    SOURCES ${ARGN}
    LIBS suite_app app_program_home suite_test_support_qt)
endfunction()

_scan_add_test(scan-step-tests ${_scan_tests}/scan_step_test.cpp)
_scan_add_test(scan-settings-tests ${_scan_tests}/scan_settings_test.cpp)
_scan_add_test(scan-widget-tests ${_scan_tests}/scan_widgets_test.cpp)
_scan_add_test(scan-gallery-tests ${_scan_tests}/scan_gallery_test.cpp)
_scan_add_test(scan-selection-tests ${_scan_tests}/scan_selection_test.cpp)
_scan_add_test(scan-camera-tests ${_scan_tests}/scan_camera_test.cpp)
_scan_add_test(scan-live-view-tests ${_scan_tests}/scan_live_view_test.cpp)
_scan_add_test(scan-side-bar-tests ${_scan_tests}/scan_side_bar_test.cpp)

# The scanner program in processes of its own, and the printing program
# started from a copy of a small launcher (scan_open_in_loomstead_probe.cpp)
# with stand-ins of the printing program beside it, on the search path and in
# the working folder.
add_executable(scan-open-in-loomstead-probe ${_scan_tests}/scan_open_in_loomstead_probe.cpp)
target_link_libraries(scan-open-in-loomstead-probe PRIVATE suite_app)
_scan_add_test(scan-program-tests ${_scan_tests}/scan_program_test.cpp)
if(TARGET scan-program-tests)
  add_dependencies(scan-program-tests velmarine scan-open-in-loomstead-probe)
endif()

# The scanner program's application object and window on the test run's X
# server, one per test.
if(TARGET app_test_support)
  suite_add_test(scan-window-tests LABEL scan XVFB
    SOURCES ${_scan_tests}/scan_window_test.cpp
    LIBS suite_app app_program_home app_test_support suite_test_support_qt_tools
    ENVIRONMENT SUITE_ARTIFACT_DIR=${CMAKE_BINARY_DIR}/artifacts)
endif()
