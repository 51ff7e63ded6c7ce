#!/usr/bin/env bash
# Runs every example of the README: each line of its ```sh blocks, in order, in a scratch
# directory with a copy of examples/, the build directory as build/ and on PATH, and docs/.
# A line must end with status 0; one that starts warpnav without keys may end with status 2
# and "input ended" once the universe loaded. make lines are the build itself and are skipped.
# Exit 1 with every line that failed.
set -uo pipefail
build="$(cd "$1" && pwd)"
source="$(cd "${2:-$(dirname "$0")/..}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$source/examples" "$work/examples"
ln -s "$build" "$work/build"
ln -s "$source/docs" "$work/docs"
export PATH="$build:$PATH" MANPAGER=cat PAGER=cat MANWIDTH=80 TERM=dumb HOME="$work"

# The lines of the sh blocks, comments and blank lines left out. A block that shows a session
# ("$ command" lines, each followed by its output) gives only its commands; the report's README
# test compares their output.
lines="$(awk '
  function flush(   i) {
    for (i = 1; i <= n; ++i)
      if (!session) print block[i]
      else if (block[i] ~ /^\$ /) print substr(block[i], 3)
    n = 0; session = 0
  }
  /^```sh$/ { inside = 1; next }
  /^```/ { if (inside) flush(); inside = 0; next }
  inside { block[++n] = $0; if ($0 ~ /^\$ /) session = 1 }
' "$source/README.md" | sed -E 's/^[[:space:]]*#.*$//' | grep -v '^[[:space:]]*$')"
[ -n "$lines" ] || { echo "readme: no sh examples found" >&2; exit 1; }

status=0
ran=0
while IFS= read -r line; do
  case "$line" in make\ *) continue ;; esac
  out="$(cd "$work" && bash -c "$line" </dev/null 2>"$work/.err")"
  rc=$?
  err="$(cat "$work/.err")"
  ran=$((ran + 1))
  if [ $rc -eq 0 ]; then
    continue
  fi
  # warpnav started without keys: fine once the universe loaded and it waited for a key.
  if [ $rc -eq 2 ] && [ "$err" = "input ended" ] && grep -q "notes\.$" <<<"$out"; then
    continue
  fi
  echo "readme: '$line' ended with status $rc: $err$(tail -n 2 <<<"$out")" >&2
  status=1
done <<<"$lines"
[ $status -eq 0 ] && echo "readme: all $ran examples ran"
exit $status
