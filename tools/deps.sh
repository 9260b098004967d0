#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the console need, when
# any of them is missing, and the steps that build and run. Sourced by run.sh,
# test.sh and the scripts of tools/.
set -euo pipefail

VARNO_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-httpserver-dev qt6-qpa-plugins
  qcoro-qt6-dev nlohmann-json3-dev libgl1-mesa-dev libxkbcommon-dev
  xvfb xauth fonts-dejavu-core python3
)

varno_install_packages() {
  local missing=()
  for package in "${VARNO_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Instalando pacotes: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Execute como root ou instale sudo." >&2; exit 1; }
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

varno_configure_and_build() {
  local build_dir="$1"; shift
  # Optimised without debug information, the core library compiled in
  # batches: a clean build of everything stays within a few minutes on two
  # cores.
  cmake -S "$VARNO_ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DVARNO_UNITY_BUILD=ON "$@" >/dev/null
  cmake --build "$build_dir" --parallel "$(nproc)"
}
