# Frames of the simulated scanner's camera at live-view sizes, against
# clearing the same buffers, and their PNG encoding.
suite_add_benchmark(simscanner_render_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_frame_bench.cpp
  LIBS simscanner)
