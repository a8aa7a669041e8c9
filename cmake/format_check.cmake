# Run by the format-check target: lists every C++ file of the tree whose
# layout differs from .clang-format and fails when there is any. Changes
# nothing; `clang-format -i <file>` mends a file.
#   cmake -DCLANG_FORMAT=<program> -DSOURCE_DIR=<tree> -P format_check.cmake
execute_process(
  COMMAND git ls-files --cached --others --exclude-standard -- *.cpp *.h
  WORKING_DIRECTORY ${SOURCE_DIR}
  OUTPUT_VARIABLE _files
  RESULT_VARIABLE _git
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT _git EQUAL 0)
  # Not a git checkout: every source below the tree but the build folders.
  file(GLOB_RECURSE _files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
  list(FILTER _files EXCLUDE REGEX "^build")
else()
  string(REPLACE "\n" ";" _files "${_files}")
endif()

set(_existing "")
foreach(_file IN LISTS _files)
  if(EXISTS ${SOURCE_DIR}/${_file})
    list(APPEND _existing ${_file})
  endif()
endforeach()
set(_files ${_existing})

# One run over every file; each place that differs is reported as
# "<file>:<line>:<column>: error: ...".
execute_process(
  COMMAND ${CLANG_FORMAT} --dry-run --Werror ${_files}
  WORKING_DIRECTORY ${SOURCE_DIR}
  OUTPUT_QUIET
  ERROR_VARIABLE _report)
string(REGEX MATCHALL "[^\n]+:[0-9]+:[0-9]+: error:" _places "${_report}")
set(_unformatted "")
foreach(_place IN LISTS _places)
  string(REGEX REPLACE ":[0-9]+:[0-9]+: error:$" "" _file "${_place}")
  list(APPEND _unformatted ${_file})
endforeach()
list(REMOVE_DUPLICATES _unformatted)

list(LENGTH _files _count)
list(LENGTH _unformatted _bad)
if(_bad GREATER 0)
  list(JOIN _unformatted "\n  " _list)
  message(FATAL_ERROR "${_bad} of ${_count} files differ from .clang-format:\n  ${_list}")
endif()
message(STATUS "All ${_count} files follow .clang-format")
