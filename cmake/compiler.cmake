# Warnings, ccache and sanitizers for the whole tree.

find_program(SUITE_CCACHE ccache)
if(SUITE_CCACHE)
  # ccache caches sources compiled with a precompiled header only when it
  # may ignore the header's macros and time stamps.
  set(CMAKE_C_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros ${SUITE_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros ${SUITE_CCACHE})
endif()

# lld links the many test programs several times faster than the default
# linker (SUITE_LINKER=default keeps the compiler's choice).
find_program(SUITE_LLD ld.lld)
if(SUITE_LLD)
  set(_suite_linker_default lld)
else()
  set(_suite_linker_default default)
endif()
set(SUITE_LINKER ${_suite_linker_default} CACHE STRING "Linker: lld, gold or default")
if(NOT SUITE_LINKER STREQUAL "default")
  add_link_options(-fuse-ld=${SUITE_LINKER})
endif()

add_compile_options(-Wall -Wextra)

if(SUITE_SANITIZER)
  string(REPLACE ";" "," _san "${SUITE_SANITIZER}")
  add_compile_options(-fsanitize=${_san} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${_san})
endif()

if(SUITE_FUZZERS AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(STATUS "Fuzzers need clang; SUITE_FUZZERS ignored")
  set(SUITE_FUZZERS OFF CACHE BOOL "" FORCE)
endif()
if(SUITE_FUZZERS)
  # Instrument the libraries too, so the fuzzers see their coverage.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
