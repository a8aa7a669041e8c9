# The update host's answer as the program reads it: the reply body read as
# JSON and the newest release picked from it. Neither needs Qt: their sources
# are compiled into the fuzzer itself, with the version type and the JSON
# library besides.
set(_update_answer_sources network/reply_body.cpp core/update_manifest.cpp core/version_text.cpp)
list(TRANSFORM _update_answer_sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/src/)
suite_add_fuzzer(app_update_answer_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/update_answer_fuzz.cpp ${_update_answer_sources}
          ${PROJECT_SOURCE_DIR}/zaziv/src/version.cpp
  LIBS ${SUITE_JSONCPP})
if(TARGET app_update_answer_fuzz)
  target_include_directories(app_update_answer_fuzz PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/zaziv/include)
endif()
