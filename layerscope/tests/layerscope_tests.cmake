# The G-code reader: plain tests, no GUI. They reach the reader's piece
# splitting through its source folder.
suite_add_test(layerscope_gcode_tests
  LABEL layerscope
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gcode_reader_tests.cpp
  LIBS layerscope_gcode suite_test_support)
if(TARGET layerscope_gcode_tests)
  target_include_directories(layerscope_gcode_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src/gcode)
endif()

# The toolpath view draws with OpenGL: under an X server.
if(TARGET suite_test_support_qt)
  suite_add_test(layerscope_view_tests
    LABEL layerscope
    XVFB
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/toolpath_view_tests.cpp
    LIBS layerscope suite_test_support_qt Qt5::Test)
endif()

# The stand-in's slice job writes G-code this reader takes.
suite_add_test(layerscope_standin_slice_tests
  LABEL layerscope
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/standin_slice_tests.cpp
  LIBS layerscope_gcode suite_test_support zaziv)
