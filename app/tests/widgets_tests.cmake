# Tests of the editor's on-canvas widgets: the widget kit, the popouts, the
# camera buttons and the help card (offscreen), and the sky box (OpenGL, under
# an X server).
if(NOT TARGET suite_app OR NOT TARGET suite_test_support_qt)
  return()
endif()

set(_widget_tests ${CMAKE_CURRENT_LIST_DIR})
suite_add_test(app-widget-kit-tests LABEL app-widgets
  SOURCES ${_widget_tests}/widget_kit_test.cpp
  LIBS suite_app suite_test_support_qt)
suite_add_test(app-popout-tests LABEL app-widgets
  SOURCES ${_widget_tests}/widget_lookup.cpp ${_widget_tests}/popout_test.cpp
  LIBS suite_app suite_test_support_qt)
suite_add_test(app-skybox-tests LABEL app-widgets XVFB
  SOURCES ${_widget_tests}/skybox_test.cpp
  LIBS suite_app app_program_home suite_test_support_qt)
suite_add_test(app-transform-popout-tests LABEL app-widgets
  SOURCES ${_widget_tests}/scene_fixture.cpp ${_widget_tests}/widget_lookup.cpp
    ${_widget_tests}/transform_popouts_test.cpp
  LIBS suite_app app_program_home app_test_support suite_test_support_qt)
