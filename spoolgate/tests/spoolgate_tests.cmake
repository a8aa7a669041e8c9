# The monitor's own tests, on the spooler, key store, device registry and
# driver framework of the Windows-interface layer, the filter driver that
# gives printers their ports, and the service stand-in.
if(SUITE_TESTS)
  add_library(spoolgate_test_fixture STATIC ${CMAKE_CURRENT_LIST_DIR}/monitor_fixture.cpp)
  target_include_directories(spoolgate_test_fixture PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(spoolgate_test_fixture
    PUBLIC spoolgate_core portward winlayer suite_test_support GTest::gtest)
endif()
suite_add_test(spoolgate_tests LABEL spoolgate
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/port_list_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/job_handoff_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/port_configuration_tests.cpp
  LIBS spoolgate_test_fixture)

# The print path end to end, from the render filter through the monitor to
# the service stand-in.
suite_add_test(spoolgate_chain_tests LABEL spoolgate
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/print_chain_tests.cpp
  LIBS spoolgate_test_fixture meshpipe_core meshpipe_test_support)

# The module itself, loaded at run time.
suite_add_test(spoolgate_module_tests LABEL spoolgate OWN_PROGRAM
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/module_tests.cpp
  LIBS winlayer ${CMAKE_DL_LIBS})
if(TARGET spoolgate_module_tests)
  target_compile_definitions(spoolgate_module_tests PRIVATE
    SPOOLGATE_MODULE_PATH="$<TARGET_FILE:spoolgate>")
  add_dependencies(spoolgate_module_tests spoolgate)
endif()
