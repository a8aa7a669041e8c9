#!/usr/bin/env bash
# Runs a graphical program on the current (virtual) display until its window
# is shown and drawn, saves a screenshot of the whole screen, then closes the
# window with the standard Close key (Ctrl+W; SCREENSHOT_CLOSE_KEY names
# another, as xdotool writes it) and waits for the program:
#   screenshot_program.sh <screenshot.png> <program> [arguments...]
# Exits non-zero when the window does not appear; the program is stopped
# then (and when it does not end after its window closed).
set -uo pipefail
shot="$1"; shift

"$@" &
pid=$!
stop_program() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

window=""
for _ in $(seq 240); do
  kill -0 "$pid" 2>/dev/null || { echo "screenshot_program.sh: $1 ended early" >&2; wait "$pid"; exit 1; }
  window="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)"
  [ -n "$window" ] && break
  sleep 0.25
done
if [ -z "$window" ]; then
  echo "screenshot_program.sh: no window of $1 appeared" >&2
  stop_program
  exit 1
fi

# Drawn: the window shows more than one colour.
for _ in $(seq 120); do
  colours="$(import -silent -window "$window" -format '%k' info: 2>/dev/null || echo 0)"
  [ "${colours:-0}" -gt 1 ] && break
  sleep 0.25
done
import -silent -window root "$shot"

xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool key --clearmodifiers "${SCREENSHOT_CLOSE_KEY:-ctrl+w}"
for _ in $(seq 80); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.25
done
if kill -0 "$pid" 2>/dev/null; then
  echo "screenshot_program.sh: $1 did not end when its window closed; stopping it" >&2
  stop_program
  exit 1
fi
wait "$pid"
