#!/usr/bin/env bash
# Checks the floors of src/: every include names a floor the including file may use, only
# src/platform/ includes the terminal, picture and image libraries, each in its room
# (platform/terminal/, platform/picture/), the web floor's HTTP and layout libraries stay in
# web/http/ and web/layout/, and platform/textmap/ includes only itself. Exit 1 with a list
# otherwise.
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
  [web]="web report reports navigation map ui platform universe"
)
# Headers of the libraries only the platform floor may see, and the room of the platform that
# keeps each: curses in the terminal's, chafa and libpng in the pictures'.
private='^(n?curses|ncursesw/|term\.h|chafa|glib|png\.h|libpng)'
room_of() {
  case "$1" in
    curses* | ncurses* | term.h) echo terminal ;;
    chafa* | glib* | png.h | libpng*) echo picture ;;
  esac
}

# The web floor's libraries and the room of src/web/ that keeps each.
webprivate='^(httplib\.h|igraph)'
webroom_of() {
  case "$1" in
    httplib.h) echo http ;;
    igraph*) echo layout ;;
  esac
}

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
      if [[ "$target" =~ $webprivate ]]; then
        room="$(webroom_of "$target")"
        [[ "$rel" == "web/$room/"* ]] || complain "$file:$lineno: <$target> belongs to the room src/web/$room/ only"
      fi
      if [[ "$target" =~ $private ]]; then
        room="$(room_of "$target")"
        if [ "$floor" != "platform" ]; then
          complain "$file:$lineno: <$target> belongs to src/platform/$room/ only"
        elif [[ "$rel" != "platform/$room/"* ]]; then
          complain "$file:$lineno: <$target> belongs to the room src/platform/$room/ only"
        fi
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
    # The text map draws scenes of nodes and edges: it knows nothing of the console, the
    # terminal or the universe, so it stays in its own room.
    if [[ "$rel" == platform/textmap/* && "$target" != platform/textmap/* ]]; then
      complain "$file:$lineno: src/platform/textmap/ may include only its own room, not \"$target\""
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

# Outside src/ the libraries of the platform and web floors are off limits too.
while IFS= read -r hit; do
  complain "$hit: belongs to src/platform/ only"
done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(n?curses|ncursesw/|term\.h|chafa|png\.h)' \
  -r tools bench fuzz tests 2>/dev/null || true)
while IFS= read -r hit; do
  complain "$hit: belongs to src/web/http/ or src/web/layout/ only"
done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(httplib\.h|igraph)' \
  -r tools bench fuzz tests 2>/dev/null || true)

[ $status -eq 0 ] && echo "layers: every include keeps to its floor"
exit $status
