suite_add_test(gallerion_standin_tests LABEL webstandin
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/web_client.cpp
    ${CMAKE_CURRENT_LIST_DIR}/authority_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/site_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/api_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/storage_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/catalogue_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scripting_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/things_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scenario_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/program_test.cpp
  LIBS gallerion_standin_core suite_test_support PkgConfig::CPPHTTPLIB OpenSSL::SSL OpenSSL::Crypto)
if(TARGET gallerion_standin_tests)
  add_dependencies(gallerion_standin_tests gallerion-standin)
endif()

# Whether the Qt clients' network layer trusts the test authority for the
# addresses the servers give (Widgets for the shared precompiled header).
if(SUITE_WITH_QT)
  suite_add_test(gallerion_standin_qt_tests LABEL webstandin
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/qt_trust_test.cpp
    LIBS gallerion_standin_core suite_test_support Qt5::Network Qt5::Widgets)
endif()
