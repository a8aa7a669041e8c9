# Reading a 200 MB synthetic G-code file, and files that prusa-slicer makes
# from spheres, against a scan for line ends.
suite_add_benchmark(layerscope_gcode_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gcode_read_bench.cpp
  LIBS layerscope_gcode zaziv_test_support)
if(TARGET layerscope_gcode_bench)
  target_include_directories(layerscope_gcode_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../src/gcode)
endif()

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
