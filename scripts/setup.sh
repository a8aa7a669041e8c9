# Shared by run.sh and test.sh: installs the missing Debian packages and
# configures and builds one tree. Sourced, not run.

SUITE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

SUITE_PACKAGES=(
  build-essential cmake pkg-config ccache ninja-build lld
  libeigen3-dev libopenmesh-dev libassimp-dev zlib1g-dev libminizip-dev libpng-dev
  libjsoncpp-dev qtbase5-dev libqt5opengl5-dev qtmultimedia5-dev
  libbullet-dev libboost-dev libglu1-mesa-dev libgl1-mesa-dri
  qtkeychain-qt5-dev libsecret-1-0 libssl-dev libxml2-dev libcpp-httplib-dev
  libopen3d-dev
)
# What run.sh needs to show a program on a machine without a display: a
# virtual screen, a way to find and close the window, and a screenshot.
SUITE_HEADLESS_PACKAGES=(xvfb xauth xdotool imagemagick)
# prusa-slicer: the stand-in's slice job runs it when it is installed, so
# the tests slice for real (about a minute to install, a second to run).
SUITE_TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth unzip
  dbus-daemon gnome-keyring prusa-slicer desktop-file-utils
)
# The fuzz run (test.sh --fuzz) builds with clang and its fuzzing runtime.
SUITE_FUZZ_PACKAGES=(
  clang libclang-rt-14-dev
)

suite_install_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; return 1; }
    sudo="sudo"
  fi
  $sudo apt-get update -qq || return 1
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" || return 1
}

suite_jobs() {
  echo "${SUITE_JOBS:-$(nproc 2>/dev/null || echo 2)}"
}

# suite_configure <build dir> <cmake args...>
suite_configure() {
  local dir="$1"; shift
  # Ninja schedules the many small targets better than make; a tree that
  # was configured before keeps its generator.
  if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null; then
    set -- -G Ninja "$@"
  fi
  cmake -S "$SUITE_ROOT" -B "$dir" "$@" >/dev/null || cmake -S "$SUITE_ROOT" -B "$dir" "$@"
}

# suite_build <build dir> <cmake args...>
suite_build() {
  suite_configure "$@" || return 1
  cmake --build "$1" -j "$(suite_jobs)"
}
