#!/usr/bin/env bash
# Installs what the tests need, builds the tree and runs every test.
#   ./test.sh                     all libraries, programs and tests
#   ./test.sh --sanitize          the readers, the client, the stand-in, the tools and the
#                                 scene editing under AddressSanitizer and UBSan
#                                 (SUITE_SANITIZE_LABELS=all: every test but the OpenGL ones)
#   ./test.sh --sanitize=thread   the non-Qt libraries under ThreadSanitizer
#   ./test.sh --fuzz              every fuzz target for a short fixed time from its seeds
#                                 (clang, AddressSanitizer and UBSan; SUITE_FUZZ_SECONDS each)
# Extra arguments after "--" go to ctest (for example -R or -L).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh"

mode=normal
ctest_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize|--sanitize=address) mode=asan ;;
    --sanitize=thread) mode=tsan ;;
    --) shift; ctest_args=("$@"); break ;;
    --fuzz) mode=fuzz ;;
    -h|--help) sed -n 2,9p "$0"; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
  shift
done

suite_install_packages "${SUITE_PACKAGES[@]}" "${SUITE_TEST_PACKAGES[@]}"

case "$mode" in
  normal)
    dir="$SUITE_ROOT/build/test"
    # Line tables are enough for a failing test's backtrace and cost far
    # less to build than full debugging information.
    suite_build "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
      "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" ;;
  asan)
    dir="$SUITE_ROOT/build/asan"
    # The sanitizer run covers the parts where it finds the most: the archive
    # and mesh readers, the client and its wire, the stand-in and its scanner
    # renderer, the G-code reader, the command-line tools and the scene
    # editing (the test labels below). SUITE_SANITIZE_LABELS names others;
    # "all" runs every test but the OpenGL ones (Mesa is not built for it).
    labels="${SUITE_SANITIZE_LABELS:-zaziv brindlex standin simscanner layerscope thingcli option testsupport scene}"
    suite_configure "$dir" -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" \
      "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" -DSUITE_BENCHMARKS=OFF "-DSUITE_SANITIZER=address;undefined"
    if [ "$labels" = all ]; then
      cmake --build "$dir" -j "$(suite_jobs)"
      ctest_args=(-LE gl "${ctest_args[@]}")
    else
      # The tests start the stand-in and the console tool as programs.
      targets=(brindlex-standin thingcli)
      for label in $labels; do targets+=("tests-$label"); done
      cmake --build "$dir" -j "$(suite_jobs)" --target "${targets[@]}"
      ctest_args=(-L "^($(echo $labels | tr ' ' '|'))\$" "${ctest_args[@]}")
    fi
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
    # Qt, its offscreen platform and the font libraries keep some start-up
    # allocations past the application object's end; they are not ours.
    export LSAN_OPTIONS="suppressions=$SUITE_ROOT/scripts/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ;;
  tsan)
    dir="$SUITE_ROOT/build/tsan"
    suite_build "$dir" -DCMAKE_BUILD_TYPE=Debug -DSUITE_WITH_QT=OFF -DSUITE_BENCHMARKS=OFF \
      -DSUITE_SANITIZER=thread
    export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ;;
  fuzz)
    suite_install_packages "${SUITE_FUZZ_PACKAGES[@]}"
    dir="$SUITE_ROOT/build/fuzz"
    # Only the fuzz targets and what they link are built, optimised lightly
    # and with assertions on. The Qt parts are configured too, since a Qt
    # library may hold a part that needs no GUI (the G-code reader); of the
    # Qt code, only what a target reads through is built (the program's
    # preferences).
    suite_configure "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=Fuzz "-DCMAKE_C_FLAGS_FUZZ=-O1 -gline-tables-only" \
      "-DCMAKE_CXX_FLAGS_FUZZ=-O1 -gline-tables-only" -DSUITE_FUZZERS=ON -DSUITE_TESTS=OFF \
      -DSUITE_BENCHMARKS=OFF -DSUITE_WITH_QT=ON "-DSUITE_FUZZ_SECONDS=${SUITE_FUZZ_SECONDS:-40}"
    cmake --build "$dir" -j "$(suite_jobs)" --target suite_fuzzers
    ctest_args=(-L fuzz "${ctest_args[@]}") ;;
esac

cd "$dir"
# OpenGL tests need an X server; the others run on Qt's offscreen platform.
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(suite_jobs)" "${ctest_args[@]}"
else
  ctest --output-on-failure -j "$(suite_jobs)" -LE gl "${ctest_args[@]}"
fi
