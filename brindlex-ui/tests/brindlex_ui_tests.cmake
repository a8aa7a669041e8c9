set(_bui_tests ${CMAKE_CURRENT_LIST_DIR})
suite_add_test(brindlex-ui-util-tests LABEL brindlex-ui
  SOURCES ${_bui_tests}/test_files.cpp
          ${_bui_tests}/temporary_dir_test.cpp
          ${_bui_tests}/file_utils_test.cpp
          ${_bui_tests}/pixmap_and_text_utils_test.cpp
          ${_bui_tests}/printer_type_test.cpp
          ${_bui_tests}/data/test_data.qrc
  LIBS brindlex-ui suite_test_support_qt)
suite_add_test(brindlex-ui-widget-tests LABEL brindlex-ui
  SOURCES ${_bui_tests}/color_widgets_test.cpp
          ${_bui_tests}/spin_box_test.cpp
          ${_bui_tests}/small_widgets_test.cpp
  LIBS brindlex-ui suite_test_support_qt)
suite_add_test(brindlex-ui-message-tests LABEL brindlex-ui
  SOURCES ${_bui_tests}/test_files.cpp
          ${_bui_tests}/message_box_test.cpp
          ${_bui_tests}/message_catalog_test.cpp
          ${_bui_tests}/file_chooser_test.cpp
  LIBS brindlex-ui suite_test_support_qt)
suite_add_test(brindlex-ui-profile-directory-tests LABEL brindlex-ui
  SOURCES ${_bui_tests}/test_files.cpp
          ${_bui_tests}/global_profile_directory_test.cpp
  LIBS brindlex-ui suite_test_support_qt)
