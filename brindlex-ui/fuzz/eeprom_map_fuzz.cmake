# The reading of an onboard-preferences map (entries, leaf descriptions,
# constraints, value copies) needs no GUI: its source is compiled into the
# fuzzer itself, with only the JSON library besides.
suite_add_fuzzer(brindlex_ui_eeprom_map_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/eeprom_map_fuzz.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/src/onboard_preferences/eeprom_map_values.cpp
  LIBS ${SUITE_JSONCPP})
if(TARGET brindlex_ui_eeprom_map_fuzz)
  target_include_directories(brindlex_ui_eeprom_map_fuzz PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/include)
endif()
