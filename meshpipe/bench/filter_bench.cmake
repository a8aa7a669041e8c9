suite_add_benchmark(meshpipe_filter_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/filter_bench.cpp
  LIBS meshpipe_core meshpipe_test_support LibXml2::LibXml2)
