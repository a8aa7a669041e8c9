suite_add_test(standin_tests LABEL standin
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/raw_client.cpp
    ${CMAKE_CURRENT_LIST_DIR}/document_framer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scenario_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/service_methods_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controls_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/connection_limits_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/program_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/service_method_table_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scanner_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scan_test.cpp
  LIBS brindlex_standin_core brindlex_standin_geometry simscanner suite_test_support)
if(TARGET standin_tests)
  add_dependencies(standin_tests brindlex-standin)
  target_include_directories(standin_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../src
    ${CMAKE_SOURCE_DIR}/brindlex/include)
endif()
