# Warnings, ccache and sanitizers for the whole tree.

find_program(SUITE_CCACHE ccache)
if(SUITE_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${SUITE_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${SUITE_CCACHE})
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
