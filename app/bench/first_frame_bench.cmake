# The printing program with a model of 1,000,000 facets: the time from its
# start to the first frame that shows the model, and the memory the model
# takes. Draws: run it under an X server (xvfb-run).
if(NOT TARGET app_test_support)
  return()
endif()
suite_add_benchmark(app_first_frame_bench
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/first_frame_bench.cpp
  LIBS suite_app app_program_home app_test_support suite_test_support_qt_tools OpenGL::GL)
# Its smoke run draws: under the X server, with the OpenGL tests.
if(TEST app_first_frame_bench.smoke)
  set_tests_properties(app_first_frame_bench.smoke PROPERTIES
    LABELS bench-gl
    ENVIRONMENT "SUITE_BENCH_SMOKE=1;QT_QPA_PLATFORM=xcb")
endif()
