#!/usr/bin/env bash
# Builds the console and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ (GCC or Clang, -O1) and runs every
# test there in a network namespace of its own. Any finding fails the test
# that made it. Not part of ./test.sh: the build takes a long while.
#
#   tools/sanitize.sh [ctest arguments, e.g. -R tst_fiscal]
#
# VARNO_ASAN_DIR picks another build folder, VARNO_JOBS the parallel jobs.
set -euo pipefail
VARNO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$VARNO_ROOT/tools/deps.sh"
varno_install_packages iproute2 util-linux
BUILD_DIR="${VARNO_ASAN_DIR:-$VARNO_ROOT/build-asan}"
JOBS="${VARNO_JOBS:-$(nproc)}"
# ccache caches nothing built with a precompiled header unless told that the
# header's macros and times may be trusted; without it every run is a full build.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
# GCC's "undefined" leaves out float-cast-overflow (a huge backend number
# cast to an integer); Clang's has it already, and naming it again is harmless.
SANITIZE="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer"
cmake -S "$VARNO_ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1 $SANITIZE" \
  -DCMAKE_EXE_LINKER_FLAGS="$SANITIZE" -DCMAKE_SHARED_LINKER_FLAGS="$SANITIZE" \
  -DVARNO_UNITY_BUILD=ON -DVARNO_BUILD_TESTS=ON -DVARNO_BUILD_TOOLS=ON >/dev/null
cmake --build "$BUILD_DIR" --parallel "$JOBS"

# Leaks are looked for when each test ends. What Qt and the system libraries
# under it (fontconfig, GLib, ...) allocate once and keep until the process
# ends is listed in tools/lsan.supp; anything else still held fails the test.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$VARNO_ROOT/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The tests take ports 5038 and 5045: a namespace keeps them off the host's.
cd "$BUILD_DIR"
varno_run_in_own_network ctest --output-on-failure --parallel "$JOBS" --timeout 900 "$@"
