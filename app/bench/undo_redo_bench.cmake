# The printing program with a part of 1,000,000 facets drawn: the time undo
# and redo of a move take to the next frame, against one frame's time.
# Draws: run it under an X server (xvfb-run).
if(NOT TARGET app_test_support)
  return()
endif()
suite_add_benchmark(app_undo_redo_bench
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/undo_redo_bench.cpp
  LIBS suite_app app_program_home app_test_support suite_test_support_qt_tools OpenGL::GL)
# Its smoke run draws: under the X server, with the OpenGL tests.
if(TEST app_undo_redo_bench.smoke)
  set_tests_properties(app_undo_redo_bench.smoke PROPERTIES
    LABELS bench-gl
    ENVIRONMENT "SUITE_BENCH_SMOKE=1;QT_QPA_PLATFORM=xcb")
endif()
