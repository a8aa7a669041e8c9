#!/bin/sh
# Runs a test program in a D-Bus session of its own with an unlocked desktop
# keyring, under a temporary HOME, so that the keyring of the user who runs
# the tests is never touched. Usage: run_in_keyring_session.sh program [args...]
set -eu
for tool in dbus-run-session gnome-keyring-daemon; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
home=$(mktemp -d "${TMPDIR:-/tmp}/keyring-session.XXXXXX")
trap 'rm -rf "$home"' EXIT
mkdir -m 0700 "$home/runtime"
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
       XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/runtime"
export SUITE_KEYRING_SESSION=1
unset DBUS_SESSION_BUS_ADDRESS DISPLAY
# The daemon makes and unlocks a login keyring with the password it reads.
dbus-run-session -- sh -c '
  printf "%s" test | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
  exec "$@"' sh "$@"
