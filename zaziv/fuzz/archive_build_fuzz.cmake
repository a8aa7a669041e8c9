suite_add_fuzzer(zaziv_archive_build_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/archive_build_fuzz.cpp
  LIBS zaziv
  DICT ${CMAKE_CURRENT_LIST_DIR}/archive_build_fuzz.dict)
if(TARGET zaziv_archive_build_fuzz)
  # The zip writer is internal to the library.
  target_include_directories(zaziv_archive_build_fuzz PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../src)
endif()
