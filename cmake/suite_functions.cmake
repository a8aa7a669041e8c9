# suite_add_test(<name> LABEL <label> SOURCES <files...> LIBS <targets...>
#                [ENVIRONMENT <VAR=value...>] [XVFB] [WRAPPER <program>]
#                [OWN_PROGRAM])
# GoogleTest tests whose cases are registered one by one with CTest under the
# given label. Tests that draw with OpenGL pass XVFB: their label gets the
# suffix "-gl" and they need the X server that test.sh starts. WRAPPER names
# a program that runs the test program (given as its arguments), for tests
# that need surroundings of their own (a D-Bus session ...).
#
# <name> is an object library holding the compiled sources (a .cmake file may
# add include folders, options, libraries or dependencies to it). The tests
# of one label that run in the same surroundings (same ENVIRONMENT, WRAPPER,
# XVFB, and the same choice of the shared Qt application object) are linked
# into one test program, suite-<label>-tests[-<n>], by suite_link_tests():
# linking is what costs the most. CTest still runs every test case in a
# process of its own. OWN_PROGRAM keeps tests apart that change the whole
# process (a global test environment, state kept from start-up).
function(suite_add_test name)
  if(NOT SUITE_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "XVFB;OWN_PROGRAM" "LABEL;WRAPPER" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_library(${name} OBJECT ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock Threads::Threads)
  # The shared precompiled header: with Qt for the tests that use Qt.
  if(TARGET suite_test_pch)
    set(_pch suite_test_pch)
    if(TARGET suite_test_pch_qt AND T_LIBS MATCHES "(^|;)(Qt5::|suite_test_support_qt|brindlex-ui|suite_app|viewkit|layerscope(;|$))")
      set(_pch suite_test_pch_qt)
    endif()
    target_precompile_headers(${name} REUSE_FROM ${_pch})
  endif()
  # One label only: the discovered tests' properties cannot carry a list.
  set(_label ${T_LABEL})
  if(T_XVFB)
    set(_label ${T_LABEL}-gl)
  endif()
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
  # Support that works for the whole program once it is linked in (the
  # shared application object, a home folder for every test, the check for
  # an X server) is linked into the program, not into the object library;
  # programs only hold tests that take the same such support. Tests that
  # link the shared application object, for instance, cannot share a program
  # with tests that make an application object of their own.
  set(_program_libs "")
  foreach(_lib IN ITEMS suite_test_support_qt app_program_home)
    if(_lib IN_LIST T_LIBS)
      list(APPEND _program_libs ${_lib})
    endif()
  endforeach()
  if(T_XVFB AND TARGET suite_test_support_qt_x_server)
    # Started by hand without an X server, the program says so instead of
    # crashing.
    list(APPEND _program_libs suite_test_support_qt_x_server)
  endif()
  set(_key "${_label}|${_launcher}|${_program_libs}")
  if(T_OWN_PROGRAM)
    set(_key "${_key}|${name}")
  endif()
  string(MD5 _key_id "${_key}")

  get_property(_groups GLOBAL PROPERTY SUITE_TEST_GROUPS)
  if(NOT _key_id IN_LIST _groups)
    set_property(GLOBAL APPEND PROPERTY SUITE_TEST_GROUPS ${_key_id})
    set_property(GLOBAL PROPERTY SUITE_TEST_GROUP_LABEL_${_key_id} ${_label})
    set_property(GLOBAL PROPERTY SUITE_TEST_GROUP_LAUNCHER_${_key_id} "${_launcher}")
    set_property(GLOBAL PROPERTY SUITE_TEST_GROUP_PROGRAM_LIBS_${_key_id} "${_program_libs}")
  endif()
  set_property(GLOBAL APPEND PROPERTY SUITE_TEST_GROUP_MEMBERS_${_key_id} ${name})
endfunction()

# suite_link_tests(): called once at the end of the top-level CMakeLists.txt.
# Links the test programs (one per group of suite_add_test calls) and
# registers their tests; makes the build target "tests-<label>" for every
# label, which builds just its test programs.
function(suite_link_tests)
  get_property(_groups GLOBAL PROPERTY SUITE_TEST_GROUPS)
  set(_labels "")
  foreach(_group IN LISTS _groups)
    get_property(_label GLOBAL PROPERTY SUITE_TEST_GROUP_LABEL_${_group})
    get_property(_launcher GLOBAL PROPERTY SUITE_TEST_GROUP_LAUNCHER_${_group})
    get_property(_members GLOBAL PROPERTY SUITE_TEST_GROUP_MEMBERS_${_group})
    get_property(_program_libs GLOBAL PROPERTY SUITE_TEST_GROUP_PROGRAM_LIBS_${_group})
    # suite-<label>-tests, then suite-<label>-tests-2 ...
    set(_program suite-${_label}-tests)
    set(_n 1)
    while(TARGET ${_program})
      math(EXPR _n "${_n} + 1")
      set(_program suite-${_label}-tests-${_n})
    endwhile()
    # A helper source listed by several tests of the program is compiled
    # once, in the first test that lists it.
    set(_seen "")
    foreach(_member IN LISTS _members)
      get_target_property(_sources ${_member} SOURCES)
      set(_kept "")
      foreach(_source IN LISTS _sources)
        if(NOT _source MATCHES "^\\$<" AND IS_ABSOLUTE "${_source}")
          if(_source IN_LIST _seen)
            continue()
          endif()
          list(APPEND _seen ${_source})
        endif()
        list(APPEND _kept "${_source}")
      endforeach()
      set_property(TARGET ${_member} PROPERTY SOURCES "${_kept}")
    endforeach()
    # The program's own source is empty: its objects are the tests'.
    set(_stub ${CMAKE_BINARY_DIR}/generated/suite_tests_stub.cpp)
    file(CONFIGURE OUTPUT ${_stub} CONTENT "// The test cases are in the linked object libraries.\n")
    add_executable(${_program} ${_stub})
    target_link_libraries(${_program} PRIVATE ${_members} GTest::gtest GTest::gmock
      GTest::gtest_main Threads::Threads)
    # Their objects come as interface sources, which only a program (not an
    # object library) takes in.
    target_link_libraries(${_program} PRIVATE ${_program_libs})
    set_target_properties(${_program} PROPERTIES CROSSCOMPILING_EMULATOR "${_launcher}")
    gtest_discover_tests(${_program}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS "${_label}" TIMEOUT 300)
    list(APPEND _labels ${_label})
    set_property(GLOBAL APPEND PROPERTY SUITE_TESTS_LABELLED_${_label} ${_program})
  endforeach()
  list(REMOVE_DUPLICATES _labels)
  foreach(_label IN LISTS _labels)
    get_property(_label_targets GLOBAL PROPERTY SUITE_TESTS_LABELLED_${_label})
    add_custom_target(tests-${_label})
    add_dependencies(tests-${_label} ${_label_targets})
  endforeach()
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
