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
stop_sandbox() {
  if [ -n "$sandbox_pid" ]; then
    kill "$sandbox_pid" 2>/dev/null || true
    wait "$sandbox_pid" 2>/dev/null || true
  fi
}
trap stop_sandbox EXIT
trap 'exit 130' INT TERM

if [ "${1:-}" = "--sandbox" ]; then
  sandbox_log="$BUILD_DIR/sandbox_backend.log"
  "$BUILD_DIR/tools/sandbox_backend" "$VARNO_ROOT/tests/fixtures/sandbox" >"$sandbox_log" 2>&1 &
  sandbox_pid=$!
  # Wait until it answers, or stop when it could not take the ports.
  for _ in $(seq 50); do
    if ! kill -0 "$sandbox_pid" 2>/dev/null; then
      cat "$sandbox_log" >&2
      sandbox_pid=""
      exit 1
    fi
    if (exec 3<>/dev/tcp/127.0.0.1/5038) 2>/dev/null; then
      break
    fi
    sleep 0.1
  done
  echo "Backend de exemplo ativo (registro em $sandbox_log)."
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Sem tela disponivel: iniciando sob Xvfb." >&2
  xvfb-run -a -s "-screen 0 1600x1000x24" "$BUILD_DIR/voriderado_varno"
else
  "$BUILD_DIR/voriderado_varno"
fi
