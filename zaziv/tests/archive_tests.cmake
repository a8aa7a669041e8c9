suite_add_test(zaziv_archive_tests LABEL zaziv
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/stl_export_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/archive_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/saving_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/import_budget_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/archive_test_support.cpp
  LIBS zaziv PkgConfig::MINIZIP ZLIB::ZLIB ${SUITE_JSONCPP} suite_test_support)
if(TARGET zaziv_archive_tests)
  # The zip reader's limits and the entry naming are internal to the library.
  target_include_directories(zaziv_archive_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../src)
endif()
