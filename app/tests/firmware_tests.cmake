# Tests of the firmware catalogue, packages, chooser and upload (label
# "firmware"): the package and manifest readers and the JSON access functions
# without Qt's application object; the settings, widgets and network parts
# with it, the catalogue and the downloads against the web stand-in over
# HTTPS and the uploads against the service stand-in.
if(NOT TARGET suite_app OR NOT TARGET suite_test_support_qt)
  return()
endif()

set(_firmware_tests ${CMAKE_CURRENT_LIST_DIR})

suite_add_test(firmware-value-tests LABEL firmware
  SOURCES ${_firmware_tests}/json_access_test.cpp ${_firmware_tests}/firmware_version_test.cpp
          ${_firmware_tests}/firmware_manifest_test.cpp
          ${_firmware_tests}/firmware_package_test.cpp
  LIBS suite_app)

suite_add_test(firmware-settings-tests LABEL firmware
  SOURCES ${_firmware_tests}/firmware_settings_test.cpp
  LIBS suite_app suite_test_support_qt)

suite_add_test(firmware-widget-tests LABEL firmware
  SOURCES ${_firmware_tests}/firmware_combo_box_test.cpp
  LIBS suite_app suite_test_support_qt)

suite_add_test(firmware-catalogue-tests LABEL firmware
  SOURCES ${_firmware_tests}/firmware_catalogue_fixture.cpp ${_firmware_tests}/firmware_list_test.cpp
  LIBS suite_app suite_test_support_qt)
