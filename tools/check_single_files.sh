#!/usr/bin/env bash
# Compiles every source file of the core library on its own, without the
# batches of the default build and without the precompiled header, and every
# header of src/ alone, syntax only.
# A file that uses something only a batch mate included fails here.
# Run by CI after ./test.sh.
#
#   tools/check_single_files.sh [build folder, build-single by default]
set -euo pipefail
VARNO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$VARNO_ROOT/tools/deps.sh"
varno_install_packages
BUILD_DIR="${1:-$VARNO_ROOT/build-single}"
JOBS="${VARNO_JOBS:-$(nproc)}"
cmake -S "$VARNO_ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
  -DVARNO_UNITY_BUILD=OFF -DVARNO_BUILD_TESTS=OFF -DVARNO_BUILD_TOOLS=OFF -DVARNO_BUILD_BENCH=OFF >/dev/null
# The generated sources (moc) the sources include.
cmake --build "$BUILD_DIR" --parallel "$JOBS" --target varno_core_autogen

cd "$BUILD_DIR"
# Each source's own command line, with its output and dependency file
# dropped and -fsyntax-only added. The precompiled header goes too: it
# holds the whole of Qt, so a source that forgot a Qt header would still
# compile with it (and loading it costs more than parsing what a source
# includes). No compiler cache either: nothing is written to cache.
ninja -t commands varno_core |
  grep -E ' -c [^ ]+\.cpp$' | grep -v '/qrc_' |
  sed -E 's#^[^ ]*ccache ##; s# -Winvalid-pch##; s# -include [^ ]+cmake_pch\.hxx##; s# -g # #;
          s# -MD -MT [^ ]+ -MF [^ ]+##; s# -o [^ ]+ -c # -fsyntax-only -c #' > single-sources.txt
[ -s single-sources.txt ] || { echo "Nenhum arquivo encontrado em $BUILD_DIR." >&2; exit 1; }
# A header alone: the flags of one source, the header the only input.
base="$(head -n 1 single-sources.txt | sed -E 's# -fsyntax-only -c [^ ]+$##')"
# A header that its own source includes first is checked with that source.
find "$VARNO_ROOT/src" -name '*.h' | sort |
  while read -r header; do
    source="${header%.h}.cpp"
    relative="${header#"$VARNO_ROOT/src/"}"
    if [ -f "$source" ] && [ "$(grep -m 1 '^#include' "$source")" = "#include \"$relative\"" ]; then
      continue
    fi
    echo "echo '#include \"$header\"' | $base -fsyntax-only -x c++ - # $header"
  done > single-headers.txt

# Every file is tried; each failure is told with the compiler's words.
status=0
cat single-sources.txt single-headers.txt |
  xargs -d '\n' -n 1 -P "$JOBS" sh -c \
    'out=$(eval "$1" 2>&1) || { printf "FALHOU: %s\n%s\n" "${1##* }" "$out" >&2; exit 1; }' sh ||
  status=1
if [ "$status" -ne 0 ]; then
  echo "Ha arquivos que nao compilam sozinhos (acima)." >&2
  exit 1
fi
echo "$(wc -l < single-sources.txt) fontes e $(wc -l < single-headers.txt) cabecalhos compilam sozinhos."
