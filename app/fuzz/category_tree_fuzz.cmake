# The sharing service's category replies as the category download reads
# them: the bookkeeping of the download and the tree built from what it
# received, neither of which needs Qt. Their sources are compiled into the
# fuzzer itself, with the JSON library besides.
set(_category_tree_sources gallerion/category.cpp gallerion/category_collector.cpp
    gallerion/styled_json.cpp)
list(TRANSFORM _category_tree_sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/src/)
suite_add_fuzzer(app_category_tree_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/category_tree_fuzz.cpp ${_category_tree_sources}
          ${PROJECT_SOURCE_DIR}/brindlex/src/main/cpp/json_extract.cpp
  LIBS ${SUITE_JSONCPP})
if(TARGET app_category_tree_fuzz)
  target_include_directories(app_category_tree_fuzz PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/brindlex/include)
endif()
