# Tests of the scanning core: presets and scan parameters, the scan library
# and its point-cloud reader, the list of merged scans, and the flows that
# scan, mesh and show what the service made, against the service stand-in
# (offscreen); the point-cloud node drawn with OpenGL under an X server.
if(NOT TARGET suite_app OR NOT TARGET suite_test_support_qt)
  return()
endif()

set(_scan_core_tests ${CMAKE_CURRENT_LIST_DIR})
suite_add_test(scan-core-tests LABEL scan
  SOURCES ${_scan_core_tests}/scan_presets_test.cpp
    ${_scan_core_tests}/scan_library_test.cpp
    ${_scan_core_tests}/scan_anvora_test.cpp
    ${_scan_core_tests}/scan_flows_test.cpp
    ${_scan_core_tests}/scan_preset_step_test.cpp
    ${_scan_core_tests}/scan_core_dialogs_test.cpp
  LIBS suite_app app_program_home suite_test_support_qt)
suite_add_test(scan-core-gl-tests LABEL scan XVFB
  SOURCES ${_scan_core_tests}/editor_view_fixture.cpp
    ${_scan_core_tests}/scan_point_cloud_node_test.cpp
    ${_scan_core_tests}/scan_cube_test.cpp
    ${_scan_core_tests}/scan_save_scan_test.cpp
  LIBS suite_app app_program_home app_test_support suite_test_support_qt OpenGL::GL)
