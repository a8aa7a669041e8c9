# Picking, bounds, lay flat, undo memory and layout of the scene on big inputs.
if(NOT TARGET suite_app OR NOT TARGET suite_test_support)
  return()
endif()
suite_add_benchmark(app_scene_bench
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/scene_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/program_home.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/test_meshes.cpp
  LIBS suite_app suite_test_support PkgConfig::MINIZIP)
if(TARGET app_scene_bench)
  target_include_directories(app_scene_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests)
  # The allocation counter replaces the global allocation functions.
  target_compile_options(app_scene_bench PRIVATE -Wno-mismatched-new-delete)
endif()
