suite_add_benchmark(zaziv_mesh_bench
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/mesh_import_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/mesh_test_support.cpp
  LIBS zaziv assimp::assimp)
if(TARGET zaziv_mesh_bench)
  target_include_directories(zaziv_mesh_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests)
  # The heap counters replace the global allocation functions, which the
  # compiler takes for mismatched new and free.
  target_compile_options(zaziv_mesh_bench PRIVATE -Wno-maybe-uninitialized -Wno-mismatched-new-delete)
endif()
