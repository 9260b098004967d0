#!/usr/bin/env bash
# Fails when a file of src/ includes a header of a layer above its own, or
# when a screen's folder under features/ includes another screen's folder.
# The layers, from the ground up (a file may include its own layer and the
# ones below):
#   0 helpers
#   1 models, platform, orvella_gallery (the kit)
#   2 theme, api
#   3 widgets, services
#   4 features, layout
#   5 app
# Within features/, the files beside the screens' folders (what every screen
# shares) include no screen's folder, and a screen's folder includes only its
# own. main.cpp sits above everything and is not checked.
# Usage: tools/check_layers.sh [source folder, default src]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
src="${1:-src}"

grep -rnE --include='*.h' --include='*.cpp' --include='*.h.in' \
  '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$src" |
  awk -v src="$src" '
    BEGIN {
      split("helpers:0 models:1 platform:1 orvella_gallery:1 theme:2 api:2 " \
            "widgets:3 services:3 features:4 layout:4 app:5", pairs, " ")
      for (i in pairs) { split(pairs[i], kv, ":"); layer[kv[1]] = kv[2] }
      failed = 0
    }
    {
      # file:line:text; the file name holds no colon.
      file = $0; sub(/:.*/, "", file)
      rest = substr($0, length(file) + 2)
      line = rest; sub(/:.*/, "", line)
      text = substr(rest, length(line) + 2)
      header = text
      if (!match(header, /["<][^">]+[">]/)) next
      header = substr(header, RSTART + 1, RLENGTH - 2)

      path = substr(file, length(src) + 2)
      n = split(path, from, "/")
      m = split(header, to, "/")
      if (n < 2 || m < 2) next
      if (!(from[1] in layer) || !(to[1] in layer)) next

      if (layer[to[1]] > layer[from[1]]) {
        printf "%s:%s: includes %s, a layer above %s/\n", file, line, header, from[1]
        failed = 1
      } else if (from[1] == "features" && to[1] == "features" && m > 2) {
        # A screen folder is features/<screen>/; a file directly in
        # features/ is shared by every screen.
        own = (n > 2) ? from[2] : ""
        if (to[2] != own) {
          if (own == "")
            printf "%s:%s: includes %s, a screen'"'"'s folder, from the shared features/\n", file, line, header
          else
            printf "%s:%s: includes %s, another screen'"'"'s folder than features/%s/\n", file, line, header, own
          failed = 1
        }
      }
    }
    END { exit failed }
  ' || { echo "Includes that run up the layers (see tools/check_layers.sh)." >&2; exit 1; }
