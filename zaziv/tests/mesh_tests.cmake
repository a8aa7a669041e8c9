suite_add_test(zaziv_mesh_tests LABEL zaziv
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/mesh_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/import_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/indexed_mesh_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/checks_tests.cpp
  LIBS zaziv zaziv_test_support assimp::assimp suite_test_support)
if(TARGET zaziv_mesh_tests)
  # The vertex join and the kernel builders are internal to the library.
  target_include_directories(zaziv_mesh_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../src)
  target_compile_options(zaziv_mesh_tests PRIVATE -Wno-maybe-uninitialized)
endif()
