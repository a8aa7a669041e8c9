# The window's notices when the service announces 10,000 jobs at once:
# GUI-thread time and heap growth against one job.
if(NOT TARGET app_test_support)
  return()
endif()
suite_add_benchmark(app_job_notices_bench
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/job_notices_bench.cpp
  LIBS suite_app app_program_home suite_test_support_qt_tools)
