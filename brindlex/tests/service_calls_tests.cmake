# Every service method class and synchronous call against the stand-in.
if(EXISTS ${CMAKE_SOURCE_DIR}/standin/CMakeLists.txt AND (NOT SUITE_PARTS OR "standin" IN_LIST SUITE_PARTS))
  suite_add_test(brindlex_service_calls_test
    LABEL brindlex
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/service_calls_test.cpp
    LIBS brindlex brindlex_standin_core suite_test_support)
endif()

suite_add_test(brindlex_eeprom_map_test
  LABEL brindlex
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/eeprom_map_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/method_params_test.cpp
  LIBS brindlex suite_test_support)
