#!/usr/bin/env bash
# Checks the floors of src/: every include names a floor the including file may use, and only
# src/platform/ includes the terminal, picture and image libraries. Exit 1 with a list otherwise.
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

# What each floor may include besides itself (the ground floor: universe and platform).
declare -A allowed=(
  [universe]="universe"
  [platform]="platform"
  [ui]="ui platform universe"
  [reports]="reports ui platform universe"
  [navigation]="navigation ui platform universe"
  [map]="map ui platform universe"
  [shell]="shell reports navigation map ui platform universe"
  [report]="report reports navigation map ui platform universe"
)
# Headers of the libraries only the platform floor may see.
private='^(n?curses|ncursesw/|term\.h|chafa|glib|png\.h|libpng)'

status=0
complain() {
  echo "$1" >&2
  status=1
}

while IFS= read -r file; do
  rel="${file#src/}"
  floor="${rel%%/*}"
  [ "$floor" = "$rel" ] && floor="main"
  lineno=0
  while IFS= read -r line; do
    lineno=$((lineno + 1))
    [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<])([^\"\>]+) ]] || continue
    kind="${BASH_REMATCH[1]}"
    target="${BASH_REMATCH[2]}"
    if [ "$kind" = "<" ]; then
      if [[ "$target" =~ $private ]] && [ "$floor" != "platform" ]; then
        complain "$file:$lineno: <$target> belongs to src/platform/ only"
      fi
      continue
    fi
    if [[ "$target" == *..* || "$target" != */* ]]; then
      complain "$file:$lineno: \"$target\": include our headers by floor, as \"floor/name.h\""
      continue
    fi
    dest="${target%%/*}"
    if [ "$floor" = "main" ]; then
      continue
    fi
    if [ -z "${allowed[$floor]+x}" ]; then
      complain "$file:$lineno: src/$floor/ is not a floor this check knows"
      continue
    fi
    if [[ " ${allowed[$floor]} " != *" $dest "* ]]; then
      complain "$file:$lineno: src/$floor/ may not include \"$target\" (a floor above it or beside it)"
    fi
  done <"$file"
done < <(find src -name '*.cpp' -o -name '*.h' | sort)

# Outside src/ the libraries of the platform floor are off limits too.
while IFS= read -r hit; do
  complain "$hit: belongs to src/platform/ only"
done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(n?curses|ncursesw/|term\.h|chafa|png\.h)' \
  -r tools bench fuzz 2>/dev/null || true)

[ $status -eq 0 ] && echo "layers: every include keeps to its floor"
exit $status
