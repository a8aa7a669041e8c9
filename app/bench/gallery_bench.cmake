# The scanner's picture gallery with thirty camera pictures (2592 x 1944):
# the heap it holds and the time to paint each frame while scrolling through
# them, against a gallery that keeps the whole pictures and scales them on
# every paint, in the same run.
if(NOT TARGET suite_app OR NOT TARGET suite_test_support)
  return()
endif()
suite_add_benchmark(app_gallery_bench
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/gallery_bench.cpp
  LIBS suite_app suite_test_support)
