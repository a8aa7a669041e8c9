# suite_add_test(<name> LABEL <label> SOURCES <files...> LIBS <targets...>
#                [ENVIRONMENT <VAR=value...>] [XVFB] [WRAPPER <program>])
# A GoogleTest executable whose tests are registered one by one with CTest
# under the given label. Tests that draw with OpenGL pass XVFB: their label
# gets the suffix "-gl" and they need the X server that test.sh starts.
# WRAPPER names a program that runs the test program (given as its arguments),
# for tests that need surroundings of their own (a D-Bus session ...).
function(suite_add_test name)
  if(NOT SUITE_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "XVFB" "LABEL;WRAPPER" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  if(T_XVFB AND TARGET suite_test_support_qt_x_server)
    # Started by hand without an X server, the program says so instead of
    # crashing.
    target_link_libraries(${name} PRIVATE suite_test_support_qt_x_server)
  endif()
  # One label only: the discovered tests' properties cannot carry a list.
  set(_labels ${T_LABEL})
  if(T_XVFB)
    set(_labels ${T_LABEL}-gl)
  endif()
  # Every label has a build target "tests-<label>" (made at the top of the
  # tree) that builds just its test programs.
  set_property(GLOBAL APPEND PROPERTY SUITE_TEST_LABELS ${_labels})
  set_property(GLOBAL APPEND PROPERTY SUITE_TESTS_LABELLED_${_labels} ${name})
  set(_env ${T_ENVIRONMENT})
  if(T_XVFB)
    list(APPEND _env QT_QPA_PLATFORM=xcb)
  else()
    list(APPEND _env QT_QPA_PLATFORM=offscreen)
  endif()
  list(APPEND _env "SUITE_BIN_DIR=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  # The test environment is given through env(1) as the test's launcher: the
  # discovered tests' ENVIRONMENT property keeps only one entry of a list.
  set(_launcher env ${_env} ${T_WRAPPER})
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${_launcher}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${_labels}" TIMEOUT 300)
endfunction()

# suite_add_benchmark(<name> SOURCES <files...> LIBS <targets...>)
# A Google Benchmark program, built with the tree. The tests run it once as
# a smoke run (label "bench"): every benchmark for one short round, with
# SUITE_BENCH_SMOKE set so that it takes its smallest sizes. A benchmark that
# reports an error fails the run.
function(suite_add_benchmark name)
  if(NOT SUITE_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
  if(SUITE_TESTS)
    add_test(NAME ${name}.smoke COMMAND ${name} --benchmark_min_time=0.001)
    set_tests_properties(${name}.smoke PROPERTIES
      LABELS bench
      ENVIRONMENT "SUITE_BENCH_SMOKE=1;QT_QPA_PLATFORM=offscreen"
      FAIL_REGULAR_EXPRESSION "ERROR OCCURRED"
      TIMEOUT 120)
  endif()
endfunction()

# suite_add_fuzzer(<name> SOURCES <files...> LIBS <targets...> [DICT <file>])
# A libFuzzer target; only with clang and SUITE_FUZZERS=ON. CTest runs each
# for SUITE_FUZZ_SECONDS (label "fuzz") from its seeds in corpus/<name> next
# to the calling .cmake file; what it finds besides goes into the build tree.
set(SUITE_FUZZ_SECONDS 40 CACHE STRING "Seconds each fuzz target runs under CTest")
function(suite_add_fuzzer name)
  if(NOT SUITE_FUZZERS)
    return()
  endif()
  cmake_parse_arguments(F "" "DICT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  if(NOT TARGET suite_fuzzers)
    add_custom_target(suite_fuzzers)
  endif()
  add_dependencies(suite_fuzzers ${name})

  set(_seeds ${CMAKE_CURRENT_LIST_DIR}/corpus/${name})
  set(_found ${CMAKE_CURRENT_BINARY_DIR}/fuzz/${name})
  file(MAKE_DIRECTORY ${_found})
  set(_options -max_total_time=${SUITE_FUZZ_SECONDS} -timeout=20 -rss_limit_mb=2560
      -print_final_stats=1 -artifact_prefix=${_found}-)
  if(F_DICT)
    list(APPEND _options -dict=${F_DICT})
  endif()
  add_test(NAME ${name} COMMAND ${name} ${_options} ${_found} ${_seeds})
  set_tests_properties(${name} PROPERTIES
    LABELS fuzz
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/fuzz-lsan.supp;UBSAN_OPTIONS=print_stacktrace=1"
    TIMEOUT 300)
endfunction()

# suite_include_parts(<folders...>)
# Tests, benchmarks, fuzzers and tools describe themselves in small .cmake
# files in folders of their own (tests/, bench/, ...) next to the calling
# CMakeLists.txt; this includes every one of them, in the caller's scope.
macro(suite_include_parts)
  foreach(_suite_parts_folder ${ARGN})
    file(GLOB _suite_parts CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${_suite_parts_folder}/*.cmake)
    foreach(_suite_part IN LISTS _suite_parts)
      include(${_suite_part})
    endforeach()
  endforeach()
endmacro()
