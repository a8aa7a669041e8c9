suite_add_benchmark(zaziv_archive_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/archive_bench.cpp
  LIBS zaziv ZLIB::ZLIB)
