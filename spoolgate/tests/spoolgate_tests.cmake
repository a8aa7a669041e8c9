# The monitor's own tests, on the spooler, key store, device registry and
# driver framework of the Windows-interface layer, the filter driver that
# gives printers their ports, and the service stand-in.
suite_add_test(spoolgate_tests LABEL spoolgate
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/monitor_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/port_list_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/job_handoff_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/port_configuration_tests.cpp
  LIBS spoolgate_core portward winlayer suite_test_support)
