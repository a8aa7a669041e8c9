# Meshes, STL images, a temporary folder and a connectivity check that the
# tests and the benchmarks of the library build their inputs with.
if(NOT SUITE_TESTS AND NOT SUITE_BENCHMARKS)
  return()
endif()
add_library(zaziv_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/src/mesh_test_support.cpp)
target_include_directories(zaziv_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(zaziv_test_support PUBLIC zaziv)
