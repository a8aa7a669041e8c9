# Packages of parts for the tests of the layer and of the parts built on it.
if(SUITE_TESTS OR SUITE_BENCHMARKS OR SUITE_FUZZERS)
  add_library(winlayer_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/src/package_builder.cpp)
  target_include_directories(winlayer_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
  target_link_libraries(winlayer_test_support PRIVATE PkgConfig::MINIZIP)
endif()
