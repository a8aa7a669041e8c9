suite_add_fuzzer(meshpipe_package_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/package_fuzz.cpp
  LIBS meshpipe_core)
