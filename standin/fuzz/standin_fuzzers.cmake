suite_add_fuzzer(standin_document_framer_fuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/document_framer_fuzzer.cpp
  LIBS brindlex_standin_core)
if(TARGET standin_document_framer_fuzzer)
  target_include_directories(standin_document_framer_fuzzer PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
endif()
