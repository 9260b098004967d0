#!/usr/bin/env bash
# ./run.sh --sandbox against a sample backend that cannot take its ports: the
# reason is printed and the console is never started. With the ports free the
# console starts once the sample backend says it listens, and the sample
# backend stops with the console. The build steps and the console are
# stand-ins; the sample backend is the real one. Runs in a network namespace
# of its own where the machine allows one.
#
#   tests/tools/run_sandbox.sh <source root> <sandbox_backend executable>
set -euo pipefail
root="$1"
backend="$2"
if [ -z "${VARNO_RUN_SANDBOX_ISOLATED:-}" ]; then
  export VARNO_RUN_SANDBOX_ISOLATED=1
  source "$root/tools/deps.sh"
  varno_run_in_own_network bash "$0" "$@"
  exit $?
fi

work="$(mktemp -d)"
holder=""
cleanup() {
  [ -z "$holder" ] || kill "$holder" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Stand-ins: nothing is installed or built, and the console only notes that
# it started and whether the sample backend answered it.
mkdir -p "$work/bin" "$work/build/tools"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/cmake"
printf '#!/bin/sh\nprintf "install ok installed"\n' >"$work/bin/dpkg-query"
cat >"$work/build/voriderado_varno" <<CONSOLE
#!/usr/bin/env bash
if (exec 3<>/dev/tcp/127.0.0.1/5038) 2>/dev/null && (exec 3<>/dev/tcp/127.0.0.1/5045) 2>/dev/null; then
  echo answered >"$work/console"
else
  echo unanswered >"$work/console"
fi
CONSOLE
chmod +x "$work/bin/cmake" "$work/bin/dpkg-query" "$work/build/voriderado_varno"
ln -s "$backend" "$work/build/tools/sandbox_backend"

run() {
  rm -f "$work/console"
  PATH="$work/bin:$PATH" VARNO_BUILD_DIR="$work/build" QT_QPA_PLATFORM=offscreen \
    "$root/run.sh" --sandbox >"$work/out" 2>"$work/err"
}

# Another program holds a port, on one loopback address.
hold() {
  python3 -c '
import socket, sys
family = socket.AF_INET6 if ":" in sys.argv[1] else socket.AF_INET
server = socket.socket(family, socket.SOCK_STREAM)
server.bind((sys.argv[1], int(sys.argv[2])))
server.listen()
open(sys.argv[3], "w").close()
server.accept()
' "$1" "$2" "$work/held" &
  holder=$!
  for _ in $(seq 100); do
    [ -e "$work/held" ] && return 0
    kill -0 "$holder" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
release() {
  kill "$holder" 2>/dev/null || true
  wait "$holder" 2>/dev/null || true
  holder=""
  rm -f "$work/held"
}

status=0
fail() {
  echo "FALHOU: $*" >&2
  sed 's/^/  saida: /' "$work/out" >&2
  sed 's/^/  erros: /' "$work/err" >&2
  status=1
}

refused() {
  local where="$1"
  if run; then
    fail "$where: run.sh terminou com 0 com a porta ocupada"
  fi
  [ ! -e "$work/console" ] || fail "$where: o console foi iniciado"
  grep -q 'As portas 5038 e 5045 estao ocupadas' "$work/err" || fail "$where: o motivo nao foi mostrado"
  ! grep -q 'Backend de exemplo ativo' "$work/out" || fail "$where: anunciou o backend de exemplo ativo"
}

hold 127.0.0.1 5038 || { echo "Nao foi possivel ocupar 127.0.0.1:5038." >&2; exit 1; }
refused "5038 em 127.0.0.1"
release

# A port held on ::1 alone counts too, where the machine has IPv6 loopback.
if hold ::1 5045; then
  refused "5045 em ::1"
  release
fi

if ! run; then
  fail "portas livres: run.sh falhou"
fi
[ "$(cat "$work/console" 2>/dev/null)" = answered ] || fail "portas livres: o console nao encontrou o backend de exemplo"
grep -q 'Backend de exemplo ativo' "$work/out" || fail "portas livres: nao anunciou o backend de exemplo"
# The sample backend went with the console.
if (exec 3<>/dev/tcp/127.0.0.1/5038) 2>/dev/null; then
  fail "portas livres: o backend de exemplo continuou depois do console"
fi
exit "$status"
