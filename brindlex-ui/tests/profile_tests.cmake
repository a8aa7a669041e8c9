# Slicer profiles: the built-in profiles, the profile classes, the profile
# list with its combo box and create dialog, and the make dialog's quality
# and extruder widgets.
set(_bui_profile_tests ${CMAKE_CURRENT_LIST_DIR})
suite_add_test(brindlex-ui-profile-tests LABEL brindlex-ui
  SOURCES ${_bui_profile_tests}/test_files.cpp
          ${_bui_profile_tests}/builtin_profiles_test.cpp
          ${_bui_profile_tests}/profile_test.cpp
  LIBS brindlex-ui suite_test_support_qt)
# The profile folder is set once per process: the tests with and without one
# are separate programs.
suite_add_test(brindlex-ui-profile-list-tests LABEL brindlex-ui
  SOURCES ${_bui_profile_tests}/test_files.cpp
          ${_bui_profile_tests}/profile_list_test.cpp
  LIBS brindlex-ui suite_test_support_qt)
suite_add_test(brindlex-ui-profile-unset-tests LABEL brindlex-ui
  SOURCES ${_bui_profile_tests}/test_files.cpp
          ${_bui_profile_tests}/profile_list_unset_test.cpp
  LIBS brindlex-ui suite_test_support_qt)
suite_add_test(brindlex-ui-profile-widget-tests LABEL brindlex-ui
  SOURCES ${_bui_profile_tests}/test_files.cpp
          ${_bui_profile_tests}/built_in_profile_widget_test.cpp
          ${_bui_profile_tests}/extruder_settings_widget_test.cpp
  LIBS brindlex-ui suite_test_support_qt)
if(TARGET brindlex_standin_core)
  suite_add_test(brindlex-ui-extruder-label-tests LABEL brindlex-ui
    SOURCES ${_bui_profile_tests}/test_files.cpp
            ${_bui_profile_tests}/service_fixture.cpp
            ${_bui_profile_tests}/extruder_label_test.cpp
    LIBS brindlex-ui brindlex_standin_core suite_test_support_qt)
endif()
