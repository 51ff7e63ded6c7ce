#!/usr/bin/env bash
# Runs every example of the README: the lines of each ```sh block, in order, in one shell per
# block (so a block's variables carry from line to line), in a scratch directory with a copy of
# examples/, the build directory as build/ and docs/, and TMPDIR inside it. A line must end with
# status 0; one that starts warpnav without keys may end with status 2 and "input ended" once the
# universe loaded. make lines are the build itself and are skipped. Afterwards the scratch
# directory must hold nothing new outside TMPDIR and examples/ must be as it was: an example
# writes into a directory of its own, never into the checkout. Exit 1 with every line that failed.
set -uo pipefail
build="$(cd "$1" && pwd)"
source="$(cd "${2:-$(dirname "$0")/..}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$source/examples" "$work/examples"
ln -s "$build" "$work/build"
ln -s "$source/docs" "$work/docs"
mkdir "$work/tmp" "$work/.check"
export PATH="$build:$PATH" MANPAGER=cat PAGER=cat MANWIDTH=80 TERM=dumb HOME="$work/tmp" \
  TMPDIR="$work/tmp"

# Each block as a script: every line run in the block's shell, its status checked by a function
# that writes a failure to the report. Comments and blank lines are left out. A block that shows
# a session ("$ command" lines, each followed by its output) gives only its commands; the
# report's README test compares their output.
awk -v check="$work/.check" '
  function quote(s) { gsub(/\047/, "\047\\\047\047", s); return "\047" s "\047" }
  function flush(   i, line, script) {
    script = check "/block" ++blocks ".sh"
    print ". " quote(check "/lib.sh") > script
    for (i = 1; i <= n; ++i) {
      line = block[i]
      if (session) { if (line !~ /^\$ /) continue; line = substr(line, 3) }
      if (line ~ /^[[:space:]]*(#.*)?$/ || line ~ /^make /) continue
      print "{ " line "\n} </dev/null >" quote(check "/out") " 2>" quote(check "/err") > script
      print "ran " quote(line) " $?" > script
    }
    close(script)
    n = 0; session = 0
  }
  /^```sh$/ { inside = 1; next }
  /^```/ { if (inside) flush(); inside = 0; next }
  inside { block[++n] = $0; if ($0 ~ /^\$ /) session = 1 }
' "$source/README.md"

cat >"$work/.check/lib.sh" <<LIB
cd "$work"
ran() {
  echo x >>"$work/.check/count"
  local err out
  err="\$(cat "$work/.check/err")"
  out="\$(cat "$work/.check/out")"
  [ "\$2" -eq 0 ] && return
  # warpnav started without keys: fine once the universe loaded and it waited for a key.
  if [ "\$2" -eq 2 ] && [ "\$err" = "input ended" ] && grep -q "notes\.\$" <<<"\$out"; then
    return
  fi
  echo "readme: '\$1' ended with status \$2: \$err\$(tail -n 2 <<<"\$out")" >>"$work/.check/failed"
}
LIB

blocks=("$work"/.check/block*.sh)
[ -e "${blocks[0]}" ] || { echo "readme: no sh examples found" >&2; exit 1; }
for script in "${blocks[@]}"; do
  bash "$script"
done
status=0
if [ -s "$work/.check/failed" ]; then
  cat "$work/.check/failed" >&2
  status=1
fi
# Nothing written into the checkout's place: the scratch directory as it was made.
extra="$(cd "$work" && ls -A | grep -vxE 'examples|build|docs|tmp|\.check')"
if [ -n "$extra" ]; then
  echo "readme: the examples wrote into the checkout: $extra" >&2
  status=1
fi
if ! diff -r "$source/examples" "$work/examples" >/dev/null; then
  echo "readme: the examples changed examples/" >&2
  status=1
fi
ran=$(wc -l <"$work/.check/count" 2>/dev/null || echo 0)
[ $status -eq 0 ] && echo "readme: all $((ran)) examples ran"
exit $status
