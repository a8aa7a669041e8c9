# The toolpath preview dialog draws with OpenGL: under an X server. It
# shares the sample G-code and frame grabbing of the toolpath view's tests.
if(TARGET suite_test_support_qt)
  suite_add_test(brindlex-ui-layerscope-dialog-tests LABEL brindlex-ui
    XVFB
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/layerscope_dialog_test.cpp
    LIBS brindlex-ui suite_test_support_qt Qt5::Test)
  target_include_directories(brindlex-ui-layerscope-dialog-tests PRIVATE
    ${CMAKE_SOURCE_DIR}/layerscope/tests)
endif()
