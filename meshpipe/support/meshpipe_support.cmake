# What the tests, fuzzers and benchmarks of the render filter share: the
# pipeline's objects played in memory, job packages and model documents.
if(SUITE_TESTS OR SUITE_BENCHMARKS OR SUITE_FUZZERS)
  add_library(meshpipe_test_support STATIC
    ${CMAKE_CURRENT_LIST_DIR}/src/model_xml.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/package_builder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/pipeline_doubles.cpp)
  target_include_directories(meshpipe_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
  target_link_libraries(meshpipe_test_support PUBLIC winlayer winlayer_test_support)
endif()
