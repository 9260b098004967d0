#!/usr/bin/env bash
# Builds the benchmarks in build-bench (Release) and runs them: the per-request
# key step, decoding a 5 MB reply, the fiscal-entry queue at its limit, a 4 MB
# SPED records page looked up cell by cell, and the start-up against a bare Qt
# window.
# Not part of ./test.sh.
set -euo pipefail
VARNO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$VARNO_ROOT/tools/deps.sh"
varno_install_packages libbenchmark-dev time
BUILD_DIR="${VARNO_BENCH_DIR:-$VARNO_ROOT/build-bench}"
cmake -S "$VARNO_ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVARNO_BUILD_BENCH=ON -DVARNO_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
"$BUILD_DIR/bench/varno_bench" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true "$@"
"$VARNO_ROOT/bench/startup.sh" "$BUILD_DIR" 15
