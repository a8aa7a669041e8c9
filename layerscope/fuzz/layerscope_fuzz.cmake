suite_add_fuzzer(layerscope_gcode_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gcode_fuzz.cpp
  LIBS layerscope_gcode
  DICT ${CMAKE_CURRENT_LIST_DIR}/gcode_fuzz.dict)
if(TARGET layerscope_gcode_fuzz)
  target_include_directories(layerscope_gcode_fuzz PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src/gcode)
endif()
