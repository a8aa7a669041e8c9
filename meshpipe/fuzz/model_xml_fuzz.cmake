suite_add_fuzzer(meshpipe_model_xml_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_xml_fuzz.cpp
  LIBS meshpipe_core
  DICT ${CMAKE_CURRENT_LIST_DIR}/model_xml_fuzz.dict)
