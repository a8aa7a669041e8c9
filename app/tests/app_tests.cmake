# Tests of the application tree's shell: preferences, user folders and logs,
# the stored access token, shell utilities, the editor state and the machine
# selection. Every test runs in a home folder of its own (program_home.h).
if(NOT TARGET suite_app OR NOT TARGET suite_test_support_qt)
  return()
endif()

set(_app_tests ${CMAKE_CURRENT_LIST_DIR})
function(_app_shell_add_test name)
  suite_add_test(${name} LABEL app
    SOURCES ${ARGN}
    LIBS suite_app app_program_home suite_test_support_qt)
endfunction()

_app_shell_add_test(app-preferences-tests ${_app_tests}/preferences_test.cpp)
_app_shell_add_test(app-user-folder-tests ${_app_tests}/user_folders_test.cpp)
_app_shell_add_test(app-log-file-tests ${_app_tests}/log_files_test.cpp)
_app_shell_add_test(app-access-token-tests ${_app_tests}/access_token_test.cpp)
_app_shell_add_test(app-shell-utility-tests ${_app_tests}/shell_utilities_test.cpp)
_app_shell_add_test(app-editor-state-tests ${_app_tests}/editor_state_test.cpp)
_app_shell_add_test(app-machine-selection-tests ${_app_tests}/machine_selection_test.cpp)

# The desktop keyring: each test runs in a D-Bus session of its own with a
# keyring daemon (packages of scripts/setup.sh).
suite_add_test(app-keyring-tests LABEL app
  SOURCES ${_app_tests}/keyring_test.cpp
  LIBS suite_app app_program_home suite_test_support_qt
  WRAPPER ${_app_tests}/run_in_keyring_session.sh)
