#!/usr/bin/env bash
# Installs the build directory given under a temporary prefix and checks what make install
# promises: the programs, every manual page of docs/ and the example universe, which the installed
# warpnav then loads. Exit 1 with a list of what is wrong.
set -euo pipefail
build="$1"
cmake="${2:-cmake}"
source="${3:-$(dirname "$0")/..}"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

status=0
complain() {
  echo "install: $1" >&2
  status=1
}
for f in bin/warpnav bin/warpnav-report bin/warpnav-web bin/warpnav-import bin/warpnav-gen; do
  [ -x "$prefix/$f" ] || complain "$f is missing or not executable"
done
for f in share/warpnav/kesrun.sct share/warpnav/kesrun.prt share/warpnav/kesrun.not; do
  [ -f "$prefix/$f" ] || complain "$f is missing"
done
for page in "$source"/docs/*.1 "$source"/docs/*.5; do
  f="share/man/man${page##*.}/$(basename "$page")"
  [ -f "$prefix/$f" ] || complain "$f is missing"
done
[ $status -eq 0 ] || exit 1

# The installed program on a copy of the installed universe, in batch mode: statistics, then 0.
mkdir "$prefix/run"
cp "$prefix"/share/warpnav/kesrun.* "$prefix/run/"
out="$(cd "$prefix/run" && printf ' 0\n' | "$prefix/bin/warpnav" kesrun)" ||
  complain "the installed warpnav failed on the installed universe"
grep -q "Stats for game KESRUN" <<<"$out" || complain "no statistics screen from the installed warpnav"
report="$(cd "$prefix/run" && "$prefix/bin/warpnav-report" stats kesrun)" ||
  complain "the installed warpnav-report failed on the installed universe"
grep -q "^ *800 *330" <<<"$report" || complain "no statistics from the installed warpnav-report"
"$prefix/bin/warpnav-gen" --version >/dev/null || complain "the installed warpnav-gen does not run"
"$prefix/bin/warpnav-import" --version >/dev/null ||
  complain "the installed warpnav-import does not run"
"$prefix/bin/warpnav-web" --version >/dev/null || complain "the installed warpnav-web does not run"

[ $status -eq 0 ] && echo "install: programs, manual pages and example universe in place"
exit $status
