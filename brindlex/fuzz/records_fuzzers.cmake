suite_add_fuzzer(brindlex_records_fuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/records_fuzzer.cpp
  LIBS brindlex)
if(TARGET brindlex_records_fuzzer)
  target_include_directories(brindlex_records_fuzzer PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src/main/cpp)
endif()
