# The screen mappings run on every mouse move of a drag.
suite_add_benchmark(viewkit_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_model_bench.cpp
  LIBS viewkit)
