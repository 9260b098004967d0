#!/usr/bin/env bash
# The running console against a bare Qt Widgets window of the same size, both
# under one Xvfb server kept for the whole block, against the sample backend
# with long pages (bench/long_pages.py, the variant each case names), in a
# network namespace of its own.
# Each case runs in pairs (bare, then console, so that both see the same
# load) and prints min / median / max of each figure and the ratio of the
# medians: the frames (input to drawn) median and longest, the window
# thread's longest stall, the processor time of the process and of the X
# server over the driven part, and the widgets painted per frame.
# Usage: bench/window.sh [build-dir] [pairs]
set -euo pipefail
BUILD_DIR="$(cd "${1:-build-bench}" && pwd)"
PAIRS="${2:-5}"
VARNO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ -z "${VARNO_WINDOW_IN_NAMESPACE:-}" ]; then
  exec unshare -n env VARNO_WINDOW_IN_NAMESPACE=1 bash -c 'ip link set lo up; exec "$0" "$@"' "$0" "$BUILD_DIR" "$PAIRS"
fi

work=$(mktemp -d)
# -noreset keeps the one server of the block: without it the server starts
# itself again each time its last client leaves. It picks a free display and
# names it once it takes clients.
displayfile="$work/display"
Xvfb -displayfd 3 -screen 0 2600x1600x24 -nolisten tcp -noreset 3>"$displayfile" >/dev/null 2>&1 &
xserver=$!
python3 "$VARNO_ROOT/bench/long_pages.py" "$VARNO_ROOT/tests/fixtures/sandbox" "$work/variants"
backend=0
served=""
serve() { # variant: the sample backend serving it, started again only when it changes
  [ "$served" = "$1" ] && return
  [ "$backend" -gt 0 ] && kill "$backend" 2>/dev/null && wait "$backend" 2>/dev/null || true
  "$BUILD_DIR/tools/sandbox_backend" "$VARNO_ROOT/tests/fixtures/sandbox" "$work/variants/$1" >/dev/null 2>&1 &
  backend=$!
  served="$1"
  sleep 2
}
trap 'kill "$backend" "$xserver" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.1; done
display=:$(head -n1 "$displayfile")
[ "$display" != : ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY="$display" QT_QPA_PLATFORM=xcb

echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
driver="$BUILD_DIR/bench/window_console"

# Seven presses on the version pill free the settings' other tabs; the
# settings button then opens them, on "Fiscal".
unlock="--view VersionPill*7 --view settingsButton"
# name | variant | console arguments | bare arguments
cases=(
  "wheel, fiscal-entry 500 tiles|long|--view Escrituracao --settle 6 --wheel 40|--bare --wheel 40 --rows 500"
  "wheel, fiscal documents|long|--view Documentos\ fiscais --settle 6 --wheel 40|--bare --wheel 40 --rows 200"
  "wheel, SPED 500 critiques|long|--view SPED\ ICMS/IPI --view C\ -\ Documentos\ fiscais\ I --settle 7 --wheel 40|--bare --wheel 40 --rows 500"
  "wheel, Conexoes 100 branches|long|$unlock --view settingsTab_0 --settle 6 --wheel 40|--bare --wheel 40 --rows 100"
  "Conexoes pressed, 100 branches|long|$unlock --settle 6 --press settingsTab_0 --until-painted settingsTabContent|--bare --press page --rows 100"
  "settings reply at start, 100 branches|long|--from-reply settings/current --settle 6|--bare --settle 1 --fetch api/monitor/settings/current"
  "product detail, 1920x1080|long|--view Produtos --settle 6 --press productTable --size 1920x1080|--bare --press dialog --size 1920x1080"
  "product detail, 2500x1500|long|--view Produtos --settle 6 --press productTable --size 2500x1500|--bare --press dialog --size 2500x1500"
  "990 tax values, from the reply|taxes990|--view Produtos --settle 6 --press productTable --from-reply tax-details --until-painted productDetailSectionBody --size 1920x1080|--bare --settle 1 --fetch api/monitor/products/tax-details --flat --size 1920x1080"
  "5000 price returns, from the reply|prices|--view Pricing --from-reply price-returns --until-painted pricingReturnsTable --settle 6|--bare --settle 1 --fetch api/monitor/pricing/price-returns"
  "products page of 5000 rows, from the reply|hostile|--from-reply products? --settle 6|--bare --settle 1 --fetch api/monitor/products"
)
if [ -n "${VARNO_WINDOW_CASES:-}" ]; then
  mapfile -t cases < <(printf '%s\n' "${cases[@]}" | grep -E "$VARNO_WINDOW_CASES")
fi

stats() { # column -> "min median max"
  sort -g | awk '{a[NR] = $1} END {printf "%s %s %s\n", a[1], a[int((NR + 1) / 2)], a[NR]}'
}

printf '%-32s %-16s %24s %24s %8s\n' case figure "bare min/med/max" "console min/med/max" ratio
for entry in "${cases[@]}"; do
  IFS='|' read -r name variant console_args bare_args <<<"$entry"
  serve "$variant"
  : >"$work/bare" && : >"$work/console"
  for _ in $(seq "$PAIRS"); do
    eval "\"$driver\" $bare_args --xserver $xserver" >>"$work/bare" 2>/dev/null || true
    eval "\"$driver\" $console_args --xserver $xserver" >>"$work/console" 2>/dev/null || true
  done
  column=2
  for figure in "frame median ms" "frame longest ms" "longest stall ms" "process cpu ms" "X server cpu ms" "paints per frame"; do
    read -r bmin bmed bmax < <(cut -f$column "$work/bare" | stats)
    read -r cmin cmed cmax < <(cut -f$column "$work/console" | stats)
    printf '%-32s %-16s %24s %24s %8s\n' "$name" "$figure" "$bmin/$bmed/$bmax" "$cmin/$cmed/$cmax" \
      "$(awk -v b="$bmed" -v c="$cmed" 'BEGIN { if (b > 0) printf "%.2fx", c / b; else print "-" }')"
    column=$((column + 1))
  done
done
