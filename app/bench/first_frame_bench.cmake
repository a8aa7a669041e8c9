# The printing program with a model of 1,000,000 facets: the time from its
# start to the first frame that shows the model, and the memory the model
# takes. Draws: run it under an X server (xvfb-run).
if(NOT TARGET suite_app OR NOT TARGET suite_test_support_qt_tools)
  return()
endif()
suite_add_benchmark(app_first_frame_bench
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/first_frame_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/application_under_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/program_home.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/test_meshes.cpp
  LIBS suite_app suite_test_support_qt_tools PkgConfig::MINIZIP OpenGL::GL)
if(TARGET app_first_frame_bench)
  target_include_directories(app_first_frame_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests)
endif()
# Its smoke run draws: under the X server, with the OpenGL tests.
if(TEST app_first_frame_bench.smoke)
  set_tests_properties(app_first_frame_bench.smoke PROPERTIES
    LABELS bench-gl
    ENVIRONMENT "SUITE_BENCH_SMOKE=1;QT_QPA_PLATFORM=xcb")
endif()
