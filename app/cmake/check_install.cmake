# Installs the build into a fresh folder and checks what a user gets: the
# printing and scanner programs, which start from there with the suite's
# libraries installed beside them, their desktop entries and their icons.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<folder> -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

foreach(program loomstead velmarine)
  foreach(file bin/${program} share/applications/${program}.desktop
               share/icons/hicolor/128x128/apps/${program}.png)
    if(NOT EXISTS ${PREFIX}/${file})
      message(FATAL_ERROR "not installed: ${file}")
    endif()
  endforeach()

  # Both print the printing program's usage.
  execute_process(COMMAND env -u LD_LIBRARY_PATH HOME=${PREFIX} QT_QPA_PLATFORM=offscreen
                          ${PREFIX}/bin/${program} --help
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR NOT output MATCHES "^USAGE: loomstead \\[options\\] \\[filenames\\]\n")
    message(FATAL_ERROR "the installed ${program} does not run (${result}):\n${output}${errors}")
  endif()

  # The suite's libraries come from the installation, not from the build.
  execute_process(COMMAND ldd ${PREFIX}/bin/${program} OUTPUT_VARIABLE linked)
  foreach(library libbrindlex-ui libzaziv libbrindlex libbrindlex_log libviewkit)
    if(NOT linked MATCHES "${library}\\.so => ${PREFIX}/(bin/\\.\\./)?lib/")
      message(FATAL_ERROR "${library} of ${program} is not taken from ${PREFIX}/lib:\n${linked}")
    endif()
  endforeach()

  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
  if(DESKTOP_FILE_VALIDATE)
    execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PREFIX}/share/applications/${program}.desktop
      RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "the desktop entry of ${program} is not valid:\n${output}")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
