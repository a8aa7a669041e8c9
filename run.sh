#!/usr/bin/env bash
# Installs what the suite needs, builds what is out of date (Release) and runs
# one of its programs:  ./run.sh [program] [arguments...]
# The default program is loomstead, against the background service's
# stand-in when no service answers; without a display it runs on a virtual
# screen and leaves a screenshot. The scanner program velmarine runs the same
# way, its stand-in with a simulated scanner plugged in.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scripts/setup.sh"

programs=(loomstead velmarine thingcli)
default_program=loomstead
# The background service's stand-in can be run on its own, and is started
# for the programs that talk to the service (see start_standin_if_needed).
programs+=(brindlex-standin)
service_programs=(loomstead velmarine)
# The stand-in of the sharing service's web services and of the firmware
# catalogue can be run on its own too; with SUITE_WEB_STANDIN=1 it is started
# for the programs that use those services (see start_web_standin).
programs+=(gallerion-standin)
web_programs=(loomstead)

# The first argument names the program, unless it is an option or a file
# of the default program. A program's name wins over a file or folder of
# that name here (gallerion-standin is both): write ./<name> for the file.
program="$default_program"
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  named=""
  for p in "${programs[@]}"; do
    if [ "$1" = "$p" ]; then named="$1"; break; fi
  done
  if [ -n "$named" ]; then
    program="$named"
    shift
  elif [ ! -e "$1" ]; then
    echo "run.sh: unknown program '$1'; it runs: ${programs[*]} (default: $default_program)" >&2
    exit 2
  fi
fi

suite_install_packages "${SUITE_PACKAGES[@]}" >&2
# The build says nothing unless it fails; then its whole output is shown.
dir="$SUITE_ROOT/build/release"
[ -d "$dir" ] || echo "run.sh: building the programs into $dir (a few minutes the first time)" >&2
build_log="$(mktemp "${TMPDIR:-/tmp}/run-build.XXXXXX")"
trap 'rm -f "$build_log"' EXIT
if ! suite_build "$dir" -DCMAKE_BUILD_TYPE=Release -DSUITE_TESTS=OFF -DSUITE_BENCHMARKS=OFF \
  >"$build_log" 2>&1; then
  cat "$build_log" >&2
  echo "run.sh: the build failed" >&2
  exit 1
fi
rm -f "$build_log"
trap - EXIT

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
standin_scenario=""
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
  local scenario=()
  if [ "$program" = velmarine ]; then
    # One simulated scanner, calibrated, with the sample vase on its turntable.
    standin_scenario="$(mktemp "${TMPDIR:-/tmp}/brindlex-standin-scenario.XXXXXX")"
    echo '{"scanners": [{"port_name": "ttyACM0"}]}' >"$standin_scenario"
    scenario=(--scenario "$standin_scenario")
  fi
  "$dir/bin/brindlex-standin" --socket "$address" "${scenario[@]}" >"$log" 2>&1 &
  standin_pid=$!
  for _ in $(seq 50); do
    grep -q '^listening on' "$log" && break
    if ! kill -0 "$standin_pid" 2>/dev/null; then
      # It could not listen there; when a service answers there after all,
      # the program uses that one.
      grep -q "something already answers there" "$log" ||
        echo "run.sh: brindlex-standin did not start: $(cat "$log")" >&2
      standin_pid=""; rm -f "$log" "$standin_scenario"; return 0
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
  rm -f "$standin_log" "$standin_scenario"
}

# Starts gallerion-standin in the background, its test authority kept in
# $dir/web-standin, and exports for the program where the services are, the
# OAuth client, the file holding its secret and the certificate to trust.
# Sets web_standin_pid.
web_standin_pid=""
web_standin_log=""
web_standin_lines=""
start_web_standin() {
  web_standin_lines="$(mktemp "${TMPDIR:-/tmp}/gallerion-standin-lines.XXXXXX")"
  web_standin_log="$(mktemp "${TMPDIR:-/tmp}/gallerion-standin.XXXXXX")"
  "$dir/bin/gallerion-standin" --authority "$dir/web-standin" \
    >"$web_standin_lines" 2>"$web_standin_log" &
  web_standin_pid=$!
  for _ in $(seq 100); do
    grep -qx 'ready' "$web_standin_lines" && break
    if ! kill -0 "$web_standin_pid" 2>/dev/null; then
      echo "run.sh: gallerion-standin did not start: $(cat "$web_standin_log")" >&2
      web_standin_pid=""; rm -f "$web_standin_lines" "$web_standin_log"; exit 1
    fi
    sleep 0.1
  done
  if ! grep -qx 'ready' "$web_standin_lines"; then
    echo "run.sh: gallerion-standin did not get ready" >&2
    stop_web_standin; exit 1
  fi
  local key value
  while read -r key value; do
    case "$key" in
      api) export GALLERION_API_URL="$value" ;;
      site) export GALLERION_SITE_URL="$value" ;;
      catalogue) export VANTRELL_FIRMWARE_URL="$value" ;;
      authority) export SUITE_CA_CERTIFICATES="$value" ;;
      client) export GALLERION_CLIENT_ID="$value" ;;
      client-secret-file) export GALLERION_CLIENT_SECRET_FILE="$value" ;;
    esac
  done <"$web_standin_lines"
  echo "run.sh: started gallerion-standin, API at $GALLERION_API_URL (log: $web_standin_log)" >&2
}

stop_web_standin() {
  [ -n "$web_standin_pid" ] || return 0
  kill "$web_standin_pid" 2>/dev/null || true
  wait "$web_standin_pid" 2>/dev/null || true
  web_standin_pid=""
  rm -f "$web_standin_lines" "$web_standin_log"
}

stop_standins() {
  stop_standin
  stop_web_standin
}

# Without a display, the program runs on a virtual screen of its own until
# its window shows the model (the scanner program: its first step); a
# screenshot of that screen is kept, and the program is closed again.
run_headless() {
  suite_install_packages "${SUITE_HEADLESS_PACKAGES[@]}" >&2
  local work shot has_file=no arg close_key=ctrl+w
  for arg in "$@"; do [ "${arg#-}" = "$arg" ] && has_file=yes; done
  # The scanner program opens no files and closes with Quit.
  if [ "$program" = velmarine ]; then has_file=yes; close_key=ctrl+q; fi
  work="$(mktemp -d "${TMPDIR:-/tmp}/$program-headless.XXXXXX")"
  if [ "$has_file" = no ]; then
    # Something to look at: a 20 mm cube.
    "$SUITE_ROOT/scripts/write_cube_stl.sh" "$work/cube.stl"
    set -- "$@" "$work/cube.stl"
  fi
  shot="$(mktemp "${TMPDIR:-/tmp}/$program-screenshot.XXXXXX.png")"
  echo "run.sh: no display; running $program on a virtual screen" >&2
  local status=0
  SCREENSHOT_CLOSE_KEY="$close_key" xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$SUITE_ROOT/scripts/screenshot_program.sh" "$shot" "$dir/bin/$program" "$@" || status=$?
  rm -rf "$work"
  if [ "$status" -eq 0 ]; then
    echo "run.sh: screenshot of the screen: $shot"
  else
    rm -f "$shot"
  fi
  return "$status"
}

headless=no
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then headless=yes; fi

for p in "${service_programs[@]}"; do
  if [ "$program" = "$p" ]; then
    trap stop_standins EXIT
    start_standin_if_needed "$@"
    if [ "${SUITE_WEB_STANDIN:-}" = 1 ]; then
      for w in "${web_programs[@]}"; do
        if [ "$program" = "$w" ]; then start_web_standin; fi
      done
    fi
    if [ -z "$standin_pid" ] && [ -z "$web_standin_pid" ] && [ "$headless" = no ]; then
      trap - EXIT
      exec "$dir/bin/$program" "$@"
    fi
    status=0
    if [ "$headless" = yes ]; then
      run_headless "$@" || status=$?
    else
      "$dir/bin/$program" "$@" || status=$?
    fi
    stop_standins
    exit "$status"
  fi
done

exec "$dir/bin/$program" "$@"
