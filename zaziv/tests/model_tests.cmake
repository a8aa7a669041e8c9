suite_add_test(zaziv_model_tests LABEL zaziv
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_tests.cpp
  LIBS zaziv)
suite_add_test(zaziv_layout_tests LABEL zaziv
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/layout_tests.cpp
  LIBS zaziv)
if(TARGET zaziv_layout_tests)
  # The packer itself is internal to the library.
  target_include_directories(zaziv_layout_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../src)
endif()
