suite_add_test(winlayer_tests LABEL winlayer
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/opc_package_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/services_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/basics_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/device_registry_tests.cpp
  LIBS winlayer winlayer_test_support)
