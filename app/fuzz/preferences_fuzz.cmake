# The preferences file of the printing program: its reader is the settings
# class of the application tree, linked whole.
if(TARGET suite_app)
  suite_add_fuzzer(app_preferences_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/preferences_fuzz.cpp
    LIBS suite_app
    DICT ${CMAKE_CURRENT_LIST_DIR}/preferences_fuzz.dict)
endif()
if(TARGET app_preferences_fuzz)
  target_include_directories(app_preferences_fuzz PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
endif()
