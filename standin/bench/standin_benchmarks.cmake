suite_add_benchmark(standin_call_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/call_bench.cpp
  LIBS brindlex_standin_core)
# The scanner's scan simulation against plain ray casts, and processing and
# meshing of its scan (figures).
suite_add_benchmark(standin_scan_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/scan_bench.cpp
  LIBS simscanner brindlex_standin_geometry)
