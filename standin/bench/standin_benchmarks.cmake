suite_add_benchmark(standin_call_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/call_bench.cpp
  LIBS brindlex_standin_core)
