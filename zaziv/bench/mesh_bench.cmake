suite_add_benchmark(zaziv_mesh_bench
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/mesh_import_bench.cpp
  LIBS zaziv zaziv_test_support assimp::assimp)
if(TARGET zaziv_mesh_bench)
  # The heap counters replace the global allocation functions, which the
  # compiler takes for mismatched new and free.
  target_compile_options(zaziv_mesh_bench PRIVATE -Wno-maybe-uninitialized -Wno-mismatched-new-delete)
endif()
