suite_add_fuzzer(zaziv_archive_read_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/archive_read_fuzz.cpp
  LIBS zaziv)
