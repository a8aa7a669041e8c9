# A 64 MB firmware package read by the package reader, against one plain
# copy of as many bytes, and the bytes it allocates per byte of input.
if(NOT TARGET suite_app OR NOT TARGET gallerion_standin_core)
  return()
endif()
suite_add_benchmark(app_firmware_package_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/firmware_package_bench.cpp
  LIBS suite_app gallerion_standin_core)
