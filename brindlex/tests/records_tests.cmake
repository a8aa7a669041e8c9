suite_add_test(brindlex_records_test LABEL brindlex
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/printer_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/job_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/port_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/value_records_test.cpp
  LIBS brindlex suite_test_support)
if(TARGET brindlex_records_test)
  target_include_directories(brindlex_records_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src/main/cpp)
endif()
