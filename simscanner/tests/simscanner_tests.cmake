suite_add_test(simscanner_tests LABEL simscanner
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/geometry_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/renderer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/files_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/laser_scan_test.cpp
  LIBS simscanner PNG::PNG suite_test_support)
