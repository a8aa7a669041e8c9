# The readers of a custom profile's files ("profile.json" and the slicer
# settings "tessaloom.json") with what they need to name slicers and printer
# types; their sources are compiled into the fuzzer, with only the core and
# picture parts of the toolkit, the log and the JSON library besides.
set(_profile_fuzz_sources profile/commented_json.cpp profile/profile.cpp
    make_dialog/tessaloom_config.cpp core/printer_type.cpp core/slicer_type.cpp
    util/pixmap_utils.cpp util/ui_log.cpp)
list(TRANSFORM _profile_fuzz_sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/src/)
suite_add_fuzzer(brindlex_ui_profile_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/profile_fuzz.cpp ${_profile_fuzz_sources}
  LIBS brindlex_log Qt5::Core Qt5::Gui ${SUITE_JSONCPP}
  DICT ${CMAKE_CURRENT_LIST_DIR}/profile_fuzz.dict)
if(TARGET brindlex_ui_profile_fuzz)
  target_include_directories(brindlex_ui_profile_fuzz PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/include ${CMAKE_CURRENT_SOURCE_DIR}/src
    ${PROJECT_SOURCE_DIR}/brindlex/include)
endif()
