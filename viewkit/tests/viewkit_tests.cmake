# Geometry, camera, controllers and utilities: plain or offscreen Qt tests.
suite_add_test(viewkit_tests
  LABEL viewkit
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/azimuth_zenith_controller_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bounding_box_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/event_handler_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gl_util_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ground_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/movie_widget_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plate_geometry_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transfer_directory_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/view_model_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/data/test_resources.qrc
  LIBS viewkit zaziv brindlex_log suite_test_support_qt)

# Views that need a real OpenGL context: run under an X server with Mesa.
suite_add_test(viewkit_gl_tests
  LABEL viewkit
  XVFB
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/gl_widget_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ground_render_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/data/test_resources.qrc
  LIBS viewkit zaziv brindlex_log suite_test_support_qt OpenGL::GL)
