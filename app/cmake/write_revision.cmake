# Writes OUTPUT, a header defining SUITE_BUILD_REVISION as the 40-digit
# revision of the source tree SOURCE_DIR, or 40 zeros outside a repository.
# The file is only rewritten when the revision changed.
set(_revision "")
find_program(_git git)
if(_git)
  execute_process(COMMAND ${_git} rev-parse HEAD
    WORKING_DIRECTORY ${SOURCE_DIR}
    OUTPUT_VARIABLE _revision
    OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET)
endif()
if(NOT _revision MATCHES "^[0-9a-f]+$")
  string(REPEAT "0" 40 _revision)
endif()
file(CONFIGURE OUTPUT ${OUTPUT}
  CONTENT "#pragma once\n#define SUITE_BUILD_REVISION \"@_revision@\"\n"
  @ONLY)
