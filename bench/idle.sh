#!/usr/bin/env bash
# Processor time of the console while it only waits, screen by screen, against
# the sample backend with a routine running (its 2 s progress poll, the 5 s
# routine poll and each screen's own polls), beside a bare Qt window counted in
# the same run. Each process counts its own user and system time over the same
# window of wall time; the figure is the share of one core.
# Usage: bench/idle.sh [build-dir] [seconds]
# Starts the sandbox backend on 5038/5045, so it runs itself in a network
# namespace of its own.
set -euo pipefail
BUILD_DIR="$(cd "${1:-build-bench}" && pwd)"
SECONDS_COUNTED="${2:-60}"
VARNO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ -z "${VARNO_IDLE_IN_NAMESPACE:-}" ]; then
  exec unshare -n env VARNO_IDLE_IN_NAMESPACE=1 bash -c 'ip link set lo up; exec "$0" "$@"' "$0" "$BUILD_DIR" "$SECONDS_COUNTED"
fi
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

"$BUILD_DIR/tools/sandbox_backend" "$VARNO_ROOT/tests/fixtures/sandbox" \
  "$VARNO_ROOT/tests/fixtures/sandbox_variants/routine_running" >/dev/null 2>&1 &
backend=$!
trap 'kill "$backend" 2>/dev/null || true' EXIT
sleep 1

screens=("" "Pricing" "Escrituracao" "Documentos fiscais" "SPED ICMS/IPI" "EFD Contribuicoes" "Painel geral"
  "Eventos" "settingsButton")
out=$(mktemp -d)
# All at once, so that they share one stretch of the machine's load.
"$BUILD_DIR/bench/idle_console" --bare --seconds "$SECONDS_COUNTED" >"$out/bare" &
pids=($!)
for i in "${!screens[@]}"; do
  if [ -z "${screens[$i]}" ]; then
    "$BUILD_DIR/bench/idle_console" --seconds "$SECONDS_COUNTED" >"$out/$i" 2>/dev/null &
  else
    "$BUILD_DIR/bench/idle_console" --view "${screens[$i]}" --seconds "$SECONDS_COUNTED" >"$out/$i" 2>/dev/null &
  fi
  pids+=($!)
done
wait "${pids[@]}" || true

bare_percent=$(cut -f3 "$out/bare")
printf '%-20s %10s %10s %8s\n' screen "cpu ms" "% core" "minus bare"
for file in "$out/bare" $(ls "$out" | grep -v bare | sort -n | sed "s|^|$out/|"); do
  [ -s "$file" ] || { echo "$(basename "$file"): no figure"; continue; }
  IFS=$'\t' read -r name cpu percent <"$file"
  printf '%-20s %10s %10s %8.3f\n' "$name" "$cpu" "$percent" "$(echo "$percent - $bare_percent" | bc -l)"
done
rm -rf "$out"
