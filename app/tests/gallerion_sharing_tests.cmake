# Tests of the sharing-service client's things, file attachments, categories
# and licences, and of the signed-in user widget. The ones that talk to the
# service run against the web services' stand-in over HTTPS.
if(NOT TARGET suite_app OR NOT TARGET suite_test_support_qt)
  return()
endif()

set(_sharing_tests ${CMAKE_CURRENT_LIST_DIR})
suite_add_test(app-gallerion-category-tests LABEL gallerion
  SOURCES ${_sharing_tests}/gallerion_categories_test.cpp
  LIBS suite_app app_program_home suite_test_support_qt)

# Against the web stand-in; every test in a home folder of its own.
suite_add_test(app-gallerion-sharing-tests LABEL gallerion
  SOURCES ${_sharing_tests}/gallerion_standin_client.cpp
          ${_sharing_tests}/gallerion_things_test.cpp
          ${_sharing_tests}/gallerion_attach_file_test.cpp
          ${_sharing_tests}/gallerion_request_categories_test.cpp
          ${_sharing_tests}/user_widget_test.cpp
  LIBS suite_app app_program_home suite_test_support_qt)
