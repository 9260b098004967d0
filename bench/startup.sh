#!/usr/bin/env bash
# Compares the console's start (to the first frame of the application view)
# with a bare Qt Widgets window: median wall time and largest resident memory
# over a number of runs, the two programs started in turn so that both see the
# same load, and the ratio of the medians. Usage: bench/startup.sh [build-dir] [runs]
# Runs offscreen, and under Xvfb when xvfb-run is present.
set -euo pipefail
BUILD_DIR="${1:-build-bench}"
RUNS="${2:-15}"

run_once() { # program platform -> "seconds rss_kb"
  local program="$1" platform="$2" report start end
  start=$(date +%s%N)
  if [ "$platform" = xvfb ]; then
    report=$(xvfb-run -a /usr/bin/time -v "$program" 2>&1 >/dev/null)
  else
    report=$(QT_QPA_PLATFORM=offscreen /usr/bin/time -v "$program" 2>&1 >/dev/null)
  fi
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000 )) $(echo "$report" | awk -F': ' '/Maximum resident set size/ {print $2}')"
}

median() { sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

platforms=(offscreen)
command -v xvfb-run >/dev/null && platforms+=(xvfb)
for platform in "${platforms[@]}"; do
  bare_times=() bare_rss=() console_times=() console_rss=()
  for _ in $(seq "$RUNS"); do
    read -r t r < <(run_once "$BUILD_DIR/bench/startup_bare" "$platform")
    bare_times+=("$t") bare_rss+=("$r")
    read -r t r < <(run_once "$BUILD_DIR/bench/startup_console" "$platform")
    console_times+=("$t") console_rss+=("$r")
  done
  bare=$(printf '%s\n' "${bare_times[@]}" | median)
  console=$(printf '%s\n' "${console_times[@]}" | median)
  bare_max=$(printf '%s\n' "${bare_rss[@]}" | sort -g | tail -1)
  console_max=$(printf '%s\n' "${console_rss[@]}" | sort -g | tail -1)
  awk -v p="$platform" -v b="$bare" -v c="$console" -v bm="$bare_max" -v cm="$console_max" 'BEGIN {
    printf "%-9s bare %.3f s %6.1f MB   console %.3f s %6.1f MB   ratio %.2fx time, %.2fx memory\n",
      p, b / 1e6, bm / 1024, c / 1e6, cm / 1024, c / b, cm / bm }'
done
