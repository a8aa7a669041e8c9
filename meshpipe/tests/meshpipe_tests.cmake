# The module as the print system loads it, at run time (meshpipe_core
# depends on it, so it is built before the tests).
suite_add_test(meshpipe_module_tests LABEL meshpipe
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/module_tests.cpp
  LIBS winlayer meshpipe_test_support ${CMAKE_DL_LIBS} suite_test_support)
if(TARGET meshpipe_module_tests)
  target_compile_definitions(meshpipe_module_tests PRIVATE
    MESHPIPE_MODULE_PATH="$<TARGET_FILE:meshpipe>")
  target_include_directories(meshpipe_module_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../src)
endif()

# The classes inside it.
suite_add_test(meshpipe_tests LABEL meshpipe
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/payload_parser_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/placement_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/print_ticket_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pt_provider_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/oem_ui_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_filter_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parse_model.cpp
  LIBS meshpipe_core meshpipe_test_support zaziv suite_test_support)
