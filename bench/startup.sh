#!/usr/bin/env bash
# Compares the console's start with a bare Qt Widgets window's, against the
# sample backend: the median of the time from the process's start to the
# window's first frame (the console's splash), to the application view's
# first frame and to the first frame with the products page
# (bench/FirstFrame.h), and the largest resident memory, over a number of
# runs, the two programs
# started in turn so that both see the same load, with the ratios of the
# medians. Offscreen, and under one Xvfb server kept for the block when Xvfb
# is present. Starts the sample backend on 5038/5045, so it runs itself in a
# network namespace of its own.
# Usage: bench/startup.sh [build-dir] [runs]
set -euo pipefail
BUILD_DIR="$(cd "${1:-build-bench}" && pwd)"
RUNS="${2:-15}"
VARNO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ -z "${VARNO_STARTUP_IN_NAMESPACE:-}" ]; then
  exec unshare -n env VARNO_STARTUP_IN_NAMESPACE=1 bash -c 'ip link set lo up; exec "$0" "$@"' "$0" "$BUILD_DIR" "$RUNS"
fi

"$BUILD_DIR/tools/sandbox_backend" "$VARNO_ROOT/tests/fixtures/sandbox" >/dev/null 2>&1 &
backend=$!
xserver=0
trap 'kill "$backend" 2>/dev/null || true; [ "$xserver" -gt 0 ] && kill "$xserver" 2>/dev/null || true' EXIT
sleep 2

run_once() { # program -> "window_us first_us data_us rss_kb"
  local program="$1" start marks report
  report=$(mktemp)
  start=$(date +%s%N)
  # A run that fails, or whose data never comes, is named on the standard
  # error and left out of the medians; the block goes on.
  if ! marks=$(/usr/bin/time -v -o "$report" "$program" 2>/dev/null); then
    echo "$(basename "$program"): a run failed" >&2
    rm -f "$report"
    return 1
  fi
  read -r window first data <<<"$marks"
  local rss
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$report")
  rm -f "$report"
  if [ "${data:-0}" -le 0 ]; then
    echo "$(basename "$program"): the data never came" >&2
    return 1
  fi
  data=$(( (data - start) / 1000 ))
  echo "$(( (window - start) / 1000 )) $(( (first - start) / 1000 )) $data $rss"
}

median() { sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
column() { cut -d' ' -f"$1" "$2" | median; } # field, file -> its median

platforms=(offscreen)
command -v Xvfb >/dev/null && platforms+=(xvfb)
for platform in "${platforms[@]}"; do
  if [ "$platform" = xvfb ]; then
    # Without -noreset the server starts itself again each time its last
    # client leaves (its screens opened anew, its keymap compiled again), so
    # each run would meet a server in the middle of its own start, not the
    # one server of the block. It picks a free display and names it once it
    # takes clients.
    displayfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$displayfile" >/dev/null 2>&1 &
    xserver=$!
    for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.1; done
    display=:$(head -n1 "$displayfile")
    rm -f "$displayfile"
    [ "$display" != : ] || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY="$display" QT_QPA_PLATFORM=xcb
  else
    export QT_QPA_PLATFORM=offscreen
  fi
  : >"/tmp/startup.$$.bare" && : >"/tmp/startup.$$.console"
  for _ in $(seq "$RUNS"); do
    run_once "$BUILD_DIR/bench/startup_bare" >>"/tmp/startup.$$.bare" || true
    run_once "$BUILD_DIR/bench/startup_console" >>"/tmp/startup.$$.console" || true
  done
  bw=$(column 1 "/tmp/startup.$$.bare") bf=$(column 2 "/tmp/startup.$$.bare") bd=$(column 3 "/tmp/startup.$$.bare")
  cw=$(column 1 "/tmp/startup.$$.console") cf=$(column 2 "/tmp/startup.$$.console") cd=$(column 3 "/tmp/startup.$$.console")
  bm=$(cut -d' ' -f4 "/tmp/startup.$$.bare" | sort -g | tail -1)
  cm=$(cut -d' ' -f4 "/tmp/startup.$$.console" | sort -g | tail -1)
  rm -f "/tmp/startup.$$.bare" "/tmp/startup.$$.console"
  # The bare window's first frame is its only one: the reference of both.
  awk -v p="$platform" -v bw="$bw" -v bf="$bf" -v bd="$bd" -v cw="$cw" -v cf="$cf" -v cd="$cd" -v bm="$bm" -v cm="$cm" 'BEGIN {
    printf "%-9s window'"'"'s first frame: bare %.3f s, console %.3f s, %.2fx   application view: console %.3f s, %.2fx   data: bare %.3f s, console %.3f s, %.2fx   memory: bare %.1f MB, console %.1f MB, %.2fx\n",
      p, bw / 1e6, cw / 1e6, cw / bw, cf / 1e6, cf / bf, bd / 1e6, cd / 1e6, (bd > 0 ? cd / bd : 0), bm / 1024, cm / 1024, cm / bm }'
  if [ "$platform" = xvfb ]; then kill "$xserver" 2>/dev/null || true; xserver=0; fi
done
