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

varno_configure() {
  local build_dir="$1"; shift
  # Optimised without debug information, the core library compiled in
  # batches: a clean build of everything stays within a few minutes on two
  # cores.
  cmake -S "$VARNO_ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DVARNO_UNITY_BUILD=ON "$@" >/dev/null
}

# Builds the given targets of a configured folder, or all of them.
varno_build() {
  local build_dir="$1"; shift
  local targets=()
  [ $# -eq 0 ] || targets=(--target "$@")
  cmake --build "$build_dir" --parallel "$(nproc)" "${targets[@]}"
}

varno_configure_and_build() {
  varno_configure "$@"
  varno_build "$1"
}

# Runs a command in a network namespace of its own, its loopback up, so that
# the ports 5038 and 5045 it takes are not the machine's (where the backends
# may be running). Root makes a plain namespace, anyone else one inside a user
# namespace. Where the machine allows neither, the command runs on the
# machine's own loopback, after saying so.
varno_run_in_own_network() {
  local namespace=(unshare -n)
  [ "$(id -u)" -eq 0 ] || namespace=(unshare -rn)
  if "${namespace[@]}" sh -c 'ip link set lo up' >/dev/null 2>&1; then
    "${namespace[@]}" sh -c 'ip link set lo up && exec "$@"' sh "$@"
  else
    echo "Esta maquina nao permite uma rede isolada (unshare): os testes usam as portas 5038 e 5045" \
      "do computador, que precisam estar livres (feche os backends antes)." >&2
    "$@"
  fi
}
