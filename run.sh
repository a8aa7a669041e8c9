#!/usr/bin/env bash
# Installs what the suite needs, builds what is out of date (Release) and runs
# one of its programs:  ./run.sh [program] [arguments...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh"

programs=(thingcli)
default_program=thingcli

program="$default_program"
if [ $# -gt 0 ]; then
  for p in "${programs[@]}"; do
    if [ "$1" = "$p" ]; then program="$1"; shift; break; fi
  done
fi

suite_install_packages "${SUITE_PACKAGES[@]}" >&2
dir="$SUITE_ROOT/build/release"
suite_build "$dir" -DCMAKE_BUILD_TYPE=Release -DSUITE_TESTS=OFF -DSUITE_BENCHMARKS=OFF >&2

exec "$dir/bin/$program" "$@"
