# Reading a 200 MB G-code file against a scan for line ends.
suite_add_benchmark(layerscope_gcode_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gcode_read_bench.cpp
  LIBS layerscope_gcode)

# The first frame of that file; needs an X server (run it under xvfb-run).
if(TARGET layerscope)
  suite_add_benchmark(layerscope_frame_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/toolpath_frame_bench.cpp
    LIBS layerscope brindlex_log Qt5::Test OpenGL::GL)
  # Its smoke run draws: under the X server, with the OpenGL tests.
  if(TEST layerscope_frame_bench.smoke)
    set_tests_properties(layerscope_frame_bench.smoke PROPERTIES
      LABELS bench-gl
      ENVIRONMENT "SUITE_BENCH_SMOKE=1;QT_QPA_PLATFORM=xcb")
  endif()
endif()
