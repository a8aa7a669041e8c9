# Attaching a big file to a thing on the web services' stand-in (its program,
# in a process of its own): the program's peak memory growth against the
# file's size, and the time against a plain local copy of the file.
if(NOT TARGET app_test_support OR NOT TARGET gallerion-standin)
  return()
endif()
suite_add_benchmark(app_attach_file_bench
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/attach_file_bench.cpp
  LIBS suite_app app_program_home suite_test_support_qt_tools)
if(TARGET app_attach_file_bench)
  add_dependencies(app_attach_file_bench gallerion-standin)
endif()
