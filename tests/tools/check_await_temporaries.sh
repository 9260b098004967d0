#!/usr/bin/env sh
# The co_await check refuses each temporary of the refused sample, at its
# line, and passes the accepted sample, whose look-alikes (a subscript, a
# lambda that captures nothing, a named task, text in comments and literals)
# are no temporaries.
#
#   tests/tools/check_await_temporaries.sh [source root]
set -u
root="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
check="$root/tools/check_await_temporaries.py"
samples="$root/tests/fixtures/await_temporaries"
status=0

out="$(python3 "$check" "$samples/refused.cpp" 2>&1)"
code=$?
if [ "$code" -ne 1 ]; then
  echo "refused.cpp: o exame saiu com $code, esperado 1." >&2
  status=1
fi
lines="$(printf '%s\n' "$out" | sed -n 's#^.*refused\.cpp:\([0-9]*\):.*#\1#p' | tr '\n' ' ')"
if [ "$lines" != "5 6 7 8 9 12 " ]; then
  echo "refused.cpp: linhas apontadas \"$lines\", esperadas \"5 6 7 8 9 12 \"." >&2
  printf '%s\n' "$out" >&2
  status=1
fi

if ! out="$(python3 "$check" "$samples/accepted.cpp" 2>&1)"; then
  echo "accepted.cpp: o exame recusou um arquivo sem temporario." >&2
  printf '%s\n' "$out" >&2
  status=1
fi
exit "$status"
