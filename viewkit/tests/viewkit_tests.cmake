# Geometry, camera, controllers and utilities: plain or offscreen Qt tests.
suite_add_test(viewkit_tests
  LABEL viewkit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/azimuth_zenith_controller_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bounding_box_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/event_handler_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/view_model_tests.cpp
  LIBS viewkit zaziv brindlex Qt5::Test)
