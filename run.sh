#!/usr/bin/env bash
# Installs what is missing, builds the console (and the sample backend, not
# the tests) and starts it. With --sandbox it first starts the sample backend
# on ports 5038 and 5045, waits until it says it listens on both, and stops it
# when the console closes; when it cannot take them, the reason is printed and
# the console is not started.
set -euo pipefail
VARNO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$VARNO_ROOT/tools/deps.sh"
varno_install_packages
BUILD_DIR="${VARNO_BUILD_DIR:-$VARNO_ROOT/build}"
varno_configure "$BUILD_DIR"
varno_build "$BUILD_DIR" voriderado_varno sandbox_backend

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
  # The sample backend says so once it listens on both ports. Until then an
  # answer on a port may come from another program that holds it (perhaps a
  # real backend), so nothing but that line counts.
  ready=""
  for _ in $(seq 600); do
    if grep -q '^Backend de exemplo em ' "$sandbox_log"; then
      ready=1
      break
    fi
    kill -0 "$sandbox_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$ready" ]; then
    if kill -0 "$sandbox_pid" 2>/dev/null; then
      echo "O backend de exemplo nao ficou pronto em 60 s; o console nao foi iniciado." >&2
    else
      wait "$sandbox_pid" 2>/dev/null || true
      sandbox_pid=""
      echo "O backend de exemplo nao iniciou; o console nao foi iniciado:" >&2
    fi
    cat "$sandbox_log" >&2
    exit 1
  fi
  echo "Backend de exemplo ativo (registro em $sandbox_log)."
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Sem tela disponivel: iniciando sob Xvfb." >&2
  xvfb-run -a -s "-screen 0 1600x1000x24" "$BUILD_DIR/voriderado_varno"
else
  "$BUILD_DIR/voriderado_varno"
fi
