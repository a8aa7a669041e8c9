# A firmware package file as the upload reads it, downloaded or chosen on
# disk: the package reader with its manifest. Neither needs Qt: their sources
# are compiled into the fuzzer itself, with the JSON library besides.
set(_firmware_package_sources
  firmware/firmware_package.cpp firmware/firmware_manifest.cpp firmware/firmware_version.cpp
  network/json_access.cpp)
list(TRANSFORM _firmware_package_sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/src/)
suite_add_fuzzer(app_firmware_package_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/firmware_package_fuzz.cpp ${_firmware_package_sources}
  LIBS ${SUITE_JSONCPP})
if(TARGET app_firmware_package_fuzz)
  target_include_directories(app_firmware_package_fuzz PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
endif()
