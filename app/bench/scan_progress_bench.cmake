# Following a scan's points on the GUI thread as they arrive, against
# copying the whole point list at every report.
if(NOT TARGET suite_app OR NOT TARGET suite_test_support_qt_tools)
  return()
endif()
suite_add_benchmark(app_scan_progress_bench
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/scan_progress_bench.cpp
  LIBS suite_app app_program_home suite_test_support suite_test_support_qt_tools)
