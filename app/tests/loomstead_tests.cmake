# Tests of the printing program: its command line, its application object,
# the update check, the service reconnection, its main window and the
# window's commands, and whole runs of the program.
# Every test runs in a home folder of its own (program_home.h) and starts the
# stand-ins and web servers it talks to on addresses of their own.
if(NOT TARGET suite_app OR NOT TARGET suite_test_support_qt)
  return()
endif()

set(_loomstead_tests ${CMAKE_CURRENT_LIST_DIR})

suite_add_test(app-loomstead-command-line-tests LABEL app
  SOURCES ${_loomstead_tests}/loomstead_command_line_test.cpp
  LIBS suite_app app_program_home suite_test_support_qt)
add_dependencies(app-loomstead-command-line-tests loomstead)

suite_add_test(app-service-restart-tests LABEL app
  SOURCES ${_loomstead_tests}/service_restart_test.cpp
  LIBS suite_app app_program_home suite_test_support_qt)

suite_add_test(app-reply-handler-tests LABEL app
  SOURCES ${_loomstead_tests}/loopback_web_server.cpp ${_loomstead_tests}/reply_handler_test.cpp
  LIBS suite_app suite_test_support_qt OpenSSL::Crypto Qt5::Network)

# The main window's commands without the window (document, clipboard and
# make commands, close questions) and the loader that reads the files in the
# background: each on a scene and its editor state with
# a fake host (fake_window_host.h), offscreen; the make and export tests
# against a stand-in of the service.
suite_add_test(app-window-command-tests LABEL app
  SOURCES ${_loomstead_tests}/printer_fixtures.cpp ${_loomstead_tests}/fake_window_host.cpp
          ${_loomstead_tests}/scene_fixture.cpp ${_loomstead_tests}/window_commands_fixture.cpp
          ${_loomstead_tests}/document_commands_test.cpp
          ${_loomstead_tests}/clipboard_commands_test.cpp
          ${_loomstead_tests}/make_commands_test.cpp
          ${_loomstead_tests}/close_questions_test.cpp
          ${_loomstead_tests}/held_reads.cpp ${_loomstead_tests}/file_loader_test.cpp
  LIBS suite_app app_program_home app_test_support suite_test_support_qt PkgConfig::MINIZIP)

# These make the program's own application object, one per test; its windows
# hold 3D views, so they run under an X server.
function(_loomstead_add_app_test name)
  suite_add_test(${name} LABEL app XVFB
    SOURCES ${ARGN}
    LIBS suite_app app_program_home app_test_support suite_test_support_qt_tools OpenSSL::Crypto
         Qt5::Network
    ENVIRONMENT SUITE_ARTIFACT_DIR=${CMAKE_BINARY_DIR}/artifacts)
endfunction()
_loomstead_add_app_test(app-loomstead-application-tests
  ${_loomstead_tests}/loomstead_application_test.cpp)
_loomstead_add_app_test(app-update-check-tests
  ${_loomstead_tests}/loopback_web_server.cpp ${_loomstead_tests}/update_check_test.cpp)
_loomstead_add_app_test(app-loomstead-program-tests
  ${_loomstead_tests}/loomstead_program_test.cpp)
_loomstead_add_app_test(app-loomstead-window-tests
  ${_loomstead_tests}/printer_fixtures.cpp ${_loomstead_tests}/scene_fixture.cpp
  ${_loomstead_tests}/window_controls.cpp ${_loomstead_tests}/loomstead_window_test.cpp
  ${_loomstead_tests}/held_reads.cpp ${_loomstead_tests}/background_load_test.cpp)
# The program as a user runs it, from the model on its command line to the
# closed window; the screenshot it takes is kept in the build's artifacts.
_loomstead_add_app_test(app-end-to-end-tests
  ${_loomstead_tests}/printer_fixtures.cpp ${_loomstead_tests}/scene_fixture.cpp
  ${_loomstead_tests}/widget_lookup.cpp
  ${_loomstead_tests}/window_controls.cpp ${_loomstead_tests}/end_to_end_test.cpp)

# The program in a process of its own on the test run's X server.
suite_add_test(app-loomstead-process-tests LABEL app XVFB
  SOURCES ${_loomstead_tests}/x_windows.cpp ${_loomstead_tests}/loomstead_process_test.cpp
  LIBS suite_app app_program_home app_test_support suite_test_support_qt X11)
add_dependencies(app-loomstead-process-tests loomstead)

# What cmake --install gives a user.
add_test(NAME app-install
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
          -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/install-check
          -P ${_loomstead_tests}/../cmake/check_install.cmake)
set_tests_properties(app-install PROPERTIES LABELS app TIMEOUT 300)
