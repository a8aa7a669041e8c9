# Drawing a million scanned points in the scanner's 3D view, against a
# minimal OpenGL program drawing them from one vertex buffer.
if(NOT TARGET suite_app OR NOT TARGET app_program_home)
  return()
endif()
suite_add_benchmark(app_point_cloud_draw_bench
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/point_cloud_draw_bench.cpp
  LIBS suite_app app_program_home OpenGL::GL Qt5::Test)
