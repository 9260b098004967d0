#!/usr/bin/env bash
# Installs what is missing, builds and starts the console. With --sandbox it
# also starts the sample backend on ports 5038 and 5045 and stops it when the
# console closes.
set -euo pipefail
VARNO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$VARNO_ROOT/tools/deps.sh"
varno_install_packages
BUILD_DIR="${VARNO_BUILD_DIR:-$VARNO_ROOT/build}"
varno_configure_and_build "$BUILD_DIR"

sandbox_pid=""
if [ "${1:-}" = "--sandbox" ]; then
  "$BUILD_DIR/tools/sandbox_backend" "$VARNO_ROOT/tests/fixtures/sandbox" &
  sandbox_pid=$!
  trap '[ -n "$sandbox_pid" ] && kill "$sandbox_pid" 2>/dev/null || true' EXIT
  sleep 0.5
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Sem tela disponivel: iniciando sob Xvfb." >&2
  xvfb-run -a -s "-screen 0 1600x1000x24" "$BUILD_DIR/voriderado_varno"
else
  "$BUILD_DIR/voriderado_varno"
fi
