# Shared by run.sh and test.sh: installs the missing Debian packages and
# configures and builds one tree. Sourced, not run.

SUITE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

SUITE_PACKAGES=(
  build-essential cmake pkg-config ccache
  libeigen3-dev libopenmesh-dev libassimp-dev zlib1g-dev libminizip-dev
  libjsoncpp-dev qtbase5-dev libqt5opengl5-dev qtmultimedia5-dev
  libbullet-dev libboost-dev libglu1-mesa-dev libgl1-mesa-dri
)
SUITE_TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth unzip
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

# suite_build <build dir> <cmake args...>
suite_build() {
  local dir="$1"; shift
  cmake -S "$SUITE_ROOT" -B "$dir" "$@" >/dev/null || cmake -S "$SUITE_ROOT" -B "$dir" "$@" || return 1
  cmake --build "$dir" -j "$(suite_jobs)"
}
