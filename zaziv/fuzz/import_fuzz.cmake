suite_add_fuzzer(zaziv_import_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/import_fuzz.cpp
  LIBS zaziv
  DICT ${CMAKE_CURRENT_LIST_DIR}/import_fuzz.dict)
