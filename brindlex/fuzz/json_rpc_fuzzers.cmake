# The splitter and engine sources are compiled into the fuzzer itself so that
# they carry the coverage instrumentation that guides the fuzzer; they need
# nothing else of the library.
suite_add_fuzzer(brindlex_json_rpc_fuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/json_rpc_fuzzer.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/src/main/cpp/json_stream_splitter.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/src/main/cpp/json_rpc.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/src/main/cpp/json_rpc_stream.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/src/main/cpp/json_extract.cpp
  LIBS ${SUITE_JSONCPP} Threads::Threads)
if(TARGET brindlex_json_rpc_fuzzer)
  target_include_directories(brindlex_json_rpc_fuzzer PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/include ${CMAKE_CURRENT_SOURCE_DIR}/src/main/cpp)
endif()
