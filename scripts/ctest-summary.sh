#!/usr/bin/env bash
# Runs ctest in the build directory given and keeps its whole output in DIR/ctest.log; prints
# one line per failing test, where the log is, and ctest's closing line as it wrote it. Exits
# with ctest's status.
set -uo pipefail
dir="$1"
jobs="${2:-2}"
log="$dir/ctest.log"
(cd "$dir" && ctest --output-on-failure -j"$jobs") >"$log" 2>&1
status=$?
# The list ctest ends with: "  42 - Suite.Name (Failed)", one line per test that did not pass.
sed -n '/^The following tests FAILED:/,$p' "$log" | grep -E '^[[:space:]]+[0-9]+ - ' |
  sed -E "s/^[[:space:]]+/$(basename "$dir"): /"
summary="$(grep -E '^[0-9]+% tests passed' "$log" | tail -1)"
if [ -n "$summary" ]; then
  # ctest's own closing line, alone on its line, for whoever reads the end of the run.
  echo "$(basename "$dir"): whole log in $log"
  echo "$summary"
else
  # No summary: ctest itself failed (no tests found, a crash); show the end of its output.
  tail -n 20 "$log"
fi
if [ $status -eq 0 ] && [ -z "$summary" ]; then status=1; fi
exit $status
