# The printing program given a model of 1,000,000 facets on its command line:
# how soon its window is shown against how long the model takes. Draws: run
# it under an X server (xvfb-run).
if(NOT TARGET app_test_support)
  return()
endif()
suite_add_benchmark(app_window_at_once_bench
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/window_at_once_bench.cpp
  LIBS suite_app app_program_home app_test_support suite_test_support_qt_tools OpenGL::GL)
# Its smoke run draws: under the X server, with the OpenGL tests.
if(TEST app_window_at_once_bench.smoke)
  set_tests_properties(app_window_at_once_bench.smoke PROPERTIES
    LABELS bench-gl
    ENVIRONMENT "SUITE_BENCH_SMOKE=1;QT_QPA_PLATFORM=xcb")
endif()
