# The scanner window's live camera picture of the simulated scanner at 30
# frames a second, 640 x 480 and 1280 x 720: the CPU it takes per second,
# against drawing the same frames with nothing showing them. Run it under an
# X server (xvfb-run) for figures; its smoke run is offscreen.
if(NOT TARGET suite_app OR NOT TARGET suite_test_support)
  return()
endif()
suite_add_benchmark(app_live_view_bench
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/live_view_bench.cpp
  LIBS suite_app simscanner suite_test_support)
