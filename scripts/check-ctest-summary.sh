#!/usr/bin/env bash
# Checks what make check prints: ctest-summary.sh on a directory of one passing and two failing
# tests gives one line per failure, the log's place and ctest's summary, keeps the whole log, and fails; on passing
# tests alone it succeeds. Exit 1 with what is wrong.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
complain() {
  echo "ctest-summary: $1" >&2
  status=1
}

mkdir "$work/failing" "$work/passing"
cat >"$work/failing/CTestTestfile.cmake" <<'TESTS'
add_test(good "true")
add_test(bad "sh" "-c" "echo the reason it failed; exit 3")
add_test(worse "false")
TESTS
echo 'add_test(good "true")' >"$work/passing/CTestTestfile.cmake"

out="$("$here/ctest-summary.sh" "$work/failing" 2)" && complain "a failing test did not fail the run"
lines="$(printf '%s\n' "$out" | wc -l)"
[ "$lines" -eq 4 ] || complain "4 lines expected for 2 failures, the log and the summary, got: $out"
grep -qE '^failing: +[0-9]+ - bad \(Failed\)$' <<<"$out" || complain "no line for 'bad': $out"
grep -qE '^failing: +[0-9]+ - worse \(Failed\)$' <<<"$out" || complain "no line for 'worse': $out"
grep -q '^33% tests passed, 2 tests failed out of 3$' <<<"$out" || complain "no summary: $out"
grep -q 'the reason it failed' "$work/failing/ctest.log" || complain "the log lost a test's output"

out="$("$here/ctest-summary.sh" "$work/passing" 2)" || complain "passing tests failed the run: $out"
[ "$out" = "passing: whole log in $work/passing/ctest.log
100% tests passed, 0 tests failed out of 1" ] || complain "unexpected summary: $out"

[ $status -eq 0 ] && echo "ctest-summary: failures listed, summary shown, status kept"
exit $status
