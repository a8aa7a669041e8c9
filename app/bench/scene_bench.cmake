# Picking, bounds, lay flat, undo memory and layout of the scene on big inputs.
if(NOT TARGET app_test_support)
  return()
endif()
suite_add_benchmark(app_scene_bench
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/scene_bench.cpp
  LIBS suite_app app_program_home app_test_support suite_test_support)
if(TARGET app_scene_bench)
  # The allocation counter replaces the global allocation functions.
  target_compile_options(app_scene_bench PRIVATE -Wno-mismatched-new-delete)
endif()
