suite_add_fuzzer(spoolgate_port_data_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/port_data_fuzz.cpp
  LIBS spoolgate_core)
suite_add_fuzzer(spoolgate_configuration_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/configuration_fuzz.cpp
  LIBS spoolgate_core)
