suite_add_benchmark(brindlex_receive_path_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/receive_path_bench.cpp
  LIBS brindlex)
