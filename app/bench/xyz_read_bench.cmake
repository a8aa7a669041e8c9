# Reading the service's point-cloud text files: against a line scan of the
# same file, and the memory it takes against the points' size.
if(NOT TARGET suite_app OR NOT TARGET suite_test_support)
  return()
endif()
suite_add_benchmark(app_xyz_read_bench
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/xyz_read_bench.cpp
  LIBS suite_app suite_test_support)
