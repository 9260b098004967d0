#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. Exits non-zero on any failure.
set -euo pipefail
VARNO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$VARNO_ROOT/tools/deps.sh"
varno_install_packages
BUILD_DIR="${VARNO_BUILD_DIR:-$VARNO_ROOT/build}"
varno_configure_and_build "$BUILD_DIR" -DVARNO_BUILD_TESTS=ON
cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
