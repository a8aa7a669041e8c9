# Tests of the scene: the node tree, mesh nodes, the scene with its import
# checks and edits, and the selection, driven headless through the library;
# the drawing of mesh nodes under an X server. Every test runs in a home
# folder of its own (program_home.h).
if(NOT TARGET suite_app OR NOT TARGET suite_test_support_qt)
  return()
endif()

set(_scene_tests ${CMAKE_CURRENT_LIST_DIR})
set(_scene_support ${_scene_tests}/scene_fixture.cpp)
set(_scene_libs suite_app app_program_home app_test_support suite_test_support_qt)

suite_add_test(app-scene-tests LABEL scene
  SOURCES ${_scene_support}
    ${_scene_tests}/scene_node_test.cpp
    ${_scene_tests}/mesh_node_test.cpp
    ${_scene_tests}/mesh_bvh_test.cpp
    ${_scene_tests}/scene_selection_test.cpp
    ${_scene_tests}/scene_test.cpp
    ${_scene_tests}/scene_edits_test.cpp
  LIBS ${_scene_libs})

# The diagnostic view of the node tree, offscreen.
suite_add_test(app-scene-hierarchy-tests LABEL scene
  SOURCES ${_scene_support} ${_scene_tests}/scene_hierarchy_test.cpp
  LIBS ${_scene_libs})

# The editor's mouse handling and controllers, with synthetic events; the
# random walk also runs under the sanitizers.
suite_add_test(app-editor-tests LABEL scene
  SOURCES ${_scene_support} ${_scene_tests}/editor_driver.cpp
    ${_scene_tests}/editor_event_handler_test.cpp
    ${_scene_tests}/editor_random_test.cpp
  LIBS ${_scene_libs})

suite_add_test(app-scene-gl-tests LABEL scene XVFB
  SOURCES ${_scene_support} ${_scene_tests}/mesh_node_gl_test.cpp
  LIBS ${_scene_libs} OpenGL::GL)
