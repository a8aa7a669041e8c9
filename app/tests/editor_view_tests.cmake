# Tests of the editor's 3D view: the view with its graphics scene, the drag
# read-out and the camera actions, drawn with OpenGL under an X server.
if(NOT TARGET suite_app OR NOT TARGET suite_test_support_qt)
  return()
endif()

set(_view_tests ${CMAKE_CURRENT_LIST_DIR})
suite_add_test(app-editor-view-gl-tests LABEL scene XVFB
  SOURCES ${_view_tests}/editor_view_fixture.cpp
    ${_view_tests}/editor_gl_widget_test.cpp
    ${_view_tests}/drag_view_test.cpp
  LIBS suite_app app_program_home app_test_support suite_test_support_qt OpenGL::GL)

# A look at the editor view by hand; not installed.
if(SUITE_TESTS)
  add_executable(app-editor-view-demo ${_view_tests}/editor_view_demo.cpp)
  target_link_libraries(app-editor-view-demo PRIVATE suite_app app_test_support OpenGL::GL)
endif()
