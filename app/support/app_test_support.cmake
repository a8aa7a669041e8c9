# What the application tree's tests and benchmarks share, built once:
#   app_test_support  meshes and model files to load (test_meshes.h) and the
#                     printing program's application object for one test
#                     (application_under_test.h)
#   app_program_home  a home of its own for the program (program_home.h); its
#                     object file goes into each program that links it, since
#                     it gives every test of that program such a home.
if(NOT TARGET suite_app OR NOT TARGET suite_test_support_qt_tools)
  return()
endif()
if(NOT SUITE_TESTS AND NOT SUITE_BENCHMARKS)
  return()
endif()

set(_app_support ${CMAKE_CURRENT_LIST_DIR})
add_library(app_test_support STATIC
  ${_app_support}/src/application_under_test.cpp
  ${_app_support}/src/test_meshes.cpp)
target_include_directories(app_test_support PUBLIC ${_app_support}/include)
target_link_libraries(app_test_support
  PUBLIC suite_app suite_test_support_qt_tools)

add_library(app_program_home_objects OBJECT ${_app_support}/src/program_home.cpp)
target_include_directories(app_program_home_objects PUBLIC ${_app_support}/include)
target_link_libraries(app_program_home_objects PUBLIC suite_test_support Qt5::Core)
add_library(app_program_home INTERFACE)
target_link_libraries(app_program_home INTERFACE app_program_home_objects)
target_sources(app_program_home INTERFACE $<TARGET_OBJECTS:app_program_home_objects>)
