#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, in a network
# namespace of its own where the machine allows one. Exits non-zero on any
# failure.
set -euo pipefail
VARNO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$VARNO_ROOT/tools/deps.sh"
varno_install_packages iproute2 util-linux
BUILD_DIR="${VARNO_BUILD_DIR:-$VARNO_ROOT/build}"
varno_configure_and_build "$BUILD_DIR" -DVARNO_BUILD_TESTS=ON
cd "$BUILD_DIR"
# The tests take ports 5038 and 5045, which the real backends hold on a
# machine where they run: the suite runs in a network of its own.
varno_run_in_own_network ctest --output-on-failure --parallel "$(nproc)" --timeout 300
