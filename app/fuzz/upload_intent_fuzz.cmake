# The sharing service's answer to the intent of attaching a file, read as the
# attachment reads it: the body as JSON, then the storage address and the
# form's fields. Neither needs Qt: their sources are compiled into the fuzzer
# itself, with the JSON library besides.
set(_upload_intent_sources gallerion/upload_intent.cpp network/json_access.cpp)
list(TRANSFORM _upload_intent_sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/src/)
suite_add_fuzzer(app_upload_intent_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/upload_intent_fuzz.cpp ${_upload_intent_sources}
  LIBS ${SUITE_JSONCPP})
if(TARGET app_upload_intent_fuzz)
  target_include_directories(app_upload_intent_fuzz PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
endif()
