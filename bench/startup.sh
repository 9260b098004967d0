#!/usr/bin/env bash
# Compares the console's start (to the first frame of the application view)
# with a bare Qt Widgets window: median wall time and largest resident memory
# over a number of runs. Usage: bench/startup.sh [build-dir] [runs]
# Runs offscreen, and under Xvfb when xvfb-run is present.
set -euo pipefail
BUILD_DIR="${1:-build-bench}"
RUNS="${2:-15}"

measure() { # program platform
  local program="$1" platform="$2" times=() rss=()
  for _ in $(seq "$RUNS"); do
    local report
    if [ "$platform" = xvfb ]; then
      report=$(xvfb-run -a /usr/bin/time -v "$program" 2>&1 >/dev/null)
    else
      report=$(QT_QPA_PLATFORM=offscreen /usr/bin/time -v "$program" 2>&1 >/dev/null)
    fi
    times+=("$(echo "$report" | awk -F': ' '/Elapsed \(wall clock\)/ {split($2, t, ":"); print t[1] * 60 + t[2]}')")
    rss+=("$(echo "$report" | awk -F': ' '/Maximum resident set size/ {print $2}')")
  done
  local median_time max_rss
  median_time=$(printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}')
  max_rss=$(printf '%s\n' "${rss[@]}" | sort -g | tail -1)
  printf '%-16s %-9s median %6.3f s   max RSS %7d KB\n' "$(basename "$program")" "$platform" "$median_time" "$max_rss"
}

platforms=(offscreen)
command -v xvfb-run >/dev/null && platforms+=(xvfb)
for platform in "${platforms[@]}"; do
  measure "$BUILD_DIR/bench/startup_bare" "$platform"
  measure "$BUILD_DIR/bench/startup_console" "$platform"
done
