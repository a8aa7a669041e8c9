# Service connection, job watch, method wrappers, machine lists and service
# control. The tests reach a few internal classes of the library (the system
# layer) through its source folder, and run the stand-in program.
set(_bui_service_tests ${CMAKE_CURRENT_LIST_DIR})
suite_add_test(brindlex-ui-service-control-tests LABEL brindlex-ui
  SOURCES ${_bui_service_tests}/test_files.cpp
          ${_bui_service_tests}/service_control_test.cpp
  LIBS brindlex-ui suite_test_support_qt)
if(TARGET brindlex-ui-service-control-tests)
  target_include_directories(brindlex-ui-service-control-tests PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/src)
  if(TARGET brindlex-standin)
    add_dependencies(brindlex-ui-service-control-tests brindlex-standin)
  endif()
endif()
suite_add_test(brindlex-ui-machine-list-tests LABEL brindlex-ui
  SOURCES ${_bui_service_tests}/material_combo_box_test.cpp
  LIBS brindlex-ui suite_test_support_qt)
if(TARGET brindlex_standin_core)
  suite_add_test(brindlex-ui-service-tests LABEL brindlex-ui
    SOURCES ${_bui_service_tests}/service_fixture.cpp
            ${_bui_service_tests}/brindlex_qt_test.cpp
            ${_bui_service_tests}/brindlex_handle_test.cpp
            ${_bui_service_tests}/job_watch_test.cpp
            ${_bui_service_tests}/machine_list_test.cpp
    LIBS brindlex-ui brindlex_standin_core suite_test_support_qt)
endif()
if(TARGET brindlex_standin_core)
  suite_add_test(brindlex-ui-method-tests LABEL brindlex-ui
    SOURCES ${_bui_service_tests}/service_fixture.cpp
            ${_bui_service_tests}/method_wrappers_test.cpp
    LIBS brindlex-ui brindlex_standin_core suite_test_support_qt)
endif()
