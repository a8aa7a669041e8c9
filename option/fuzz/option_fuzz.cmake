suite_add_fuzzer(option_fuzzer SOURCES ${CMAKE_CURRENT_LIST_DIR}/option_fuzzer.cpp LIBS suite_option)
