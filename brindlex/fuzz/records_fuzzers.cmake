# The record sources are compiled into the fuzzer itself (instrumented for
# coverage, and without the rest of the library to build); the records write
# to the log, which comes from its library.
set(_records_sources job.cpp printer.cpp port.cpp machine_name.cpp firmware_version.cpp record_problems.cpp
    json_extract.cpp)
list(TRANSFORM _records_sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/src/main/cpp/)
suite_add_fuzzer(brindlex_records_fuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/records_fuzzer.cpp ${_records_sources}
  LIBS brindlex_log ${SUITE_JSONCPP} Threads::Threads)
if(TARGET brindlex_records_fuzzer)
  target_include_directories(brindlex_records_fuzzer PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/include ${CMAKE_CURRENT_SOURCE_DIR}/src/main/cpp)
endif()
