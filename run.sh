#!/usr/bin/env bash
# Installs what the suite needs, builds what is out of date (Release) and runs
# one of its programs:  ./run.sh [program] [arguments...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh"

programs=(thingcli)
default_program=thingcli
# The background service's stand-in can be run on its own, and is started
# for the programs that talk to the service (see start_standin_if_needed).
programs+=(brindlex-standin)
service_programs=()

program="$default_program"
if [ $# -gt 0 ]; then
  for p in "${programs[@]}"; do
    if [ "$1" = "$p" ]; then program="$1"; shift; break; fi
  done
fi

suite_install_packages "${SUITE_PACKAGES[@]}" >&2
dir="$SUITE_ROOT/build/release"
suite_build "$dir" -DCMAKE_BUILD_TYPE=Release -DSUITE_TESTS=OFF -DSUITE_BENCHMARKS=OFF >&2

# The service address the program will use: its --socket option, else
# BRINDLEX_SOCKET, else the default.
service_address() {
  local address="${BRINDLEX_SOCKET:-tcp:localhost:9999}" prev=""
  for arg in "$@"; do
    case "$arg" in
      --socket=*) address="${arg#--socket=}" ;;
      *) [ "$prev" = "--socket" ] && address="$arg" ;;
    esac
    prev="$arg"
  done
  echo "$address"
}

# Starts the stand-in in the background on the program's service address
# when nothing answers there; sets standin_pid (empty when not started).
standin_pid=""
standin_log=""
start_standin_if_needed() {
  local address host port log
  address="$(service_address "$@")"
  case "$address" in
    tcp:*)
      host="${address#tcp:}"; port="${host##*:}"; host="${host%:*}"
      if (exec 3<>"/dev/tcp/$host/$port") 2>/dev/null; then return 0; fi
      if [ "$host" != localhost ] && [ "$host" != 127.0.0.1 ]; then
        echo "run.sh: nothing answers on $address; the stand-in serves loopback only" >&2
        return 0
      fi ;;
    unix:*) ;;  # the stand-in itself leaves a socket alone that answers
    *) return 0 ;;
  esac
  log="$(mktemp "${TMPDIR:-/tmp}/brindlex-standin.XXXXXX")"
  "$dir/bin/brindlex-standin" --socket "$address" >"$log" 2>&1 &
  standin_pid=$!
  for _ in $(seq 50); do
    grep -q '^listening on' "$log" && break
    if ! kill -0 "$standin_pid" 2>/dev/null; then
      # It could not listen there; when a service answers there after all,
      # the program uses that one.
      grep -q "something already answers there" "$log" ||
        echo "run.sh: brindlex-standin did not start: $(cat "$log")" >&2
      standin_pid=""; rm -f "$log"; return 0
    fi
    sleep 0.1
  done
  standin_log="$log"
  echo "run.sh: started brindlex-standin on $address (log: $log)" >&2
}

stop_standin() {
  [ -n "$standin_pid" ] || return 0
  kill "$standin_pid" 2>/dev/null || true
  wait "$standin_pid" 2>/dev/null || true
  standin_pid=""
  rm -f "$standin_log"
}

for p in "${service_programs[@]}"; do
  if [ "$program" = "$p" ]; then
    start_standin_if_needed "$@"
    if [ -z "$standin_pid" ]; then exec "$dir/bin/$program" "$@"; fi
    trap stop_standin EXIT
    status=0
    "$dir/bin/$program" "$@" || status=$?
    stop_standin
    exit "$status"
  fi
done

exec "$dir/bin/$program" "$@"
