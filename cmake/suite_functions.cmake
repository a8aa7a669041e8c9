# suite_add_test(<name> LABEL <label> SOURCES <files...> LIBS <targets...>
#                [ENVIRONMENT <VAR=value...>] [XVFB])
# A GoogleTest executable whose tests are registered one by one with CTest
# under the given label. Tests that draw with OpenGL pass XVFB: their label
# gets the suffix "-gl" and they need the X server that test.sh starts.
function(suite_add_test name)
  if(NOT SUITE_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "XVFB" "LABEL" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  # One label only: the discovered tests' properties cannot carry a list.
  set(_labels ${T_LABEL})
  if(T_XVFB)
    set(_labels ${T_LABEL}-gl)
  endif()
  set(_env ${T_ENVIRONMENT})
  if(NOT T_XVFB)
    list(APPEND _env QT_QPA_PLATFORM=offscreen)
  endif()
  list(APPEND _env "SUITE_BIN_DIR=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  # The test environment is given through env(1) as the test's launcher: the
  # discovered tests' ENVIRONMENT property keeps only one entry of a list.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "env;${_env}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${_labels}" TIMEOUT 300)
endfunction()

# suite_add_benchmark(<name> SOURCES <files...> LIBS <targets...>)
# A Google Benchmark program: built with the tree, never run by CTest.
function(suite_add_benchmark name)
  if(NOT SUITE_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
endfunction()

# suite_add_fuzzer(<name> SOURCES <files...> LIBS <targets...>)
# A libFuzzer target; only with clang and SUITE_FUZZERS=ON.
function(suite_add_fuzzer name)
  if(NOT SUITE_FUZZERS)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
endfunction()
