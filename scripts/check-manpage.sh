#!/usr/bin/env bash
# Renders the manual pages given (every docs/*.1 and docs/*.5 when none is) with groff's man macros and every
# warning on: exit 1 with the warnings when there is any, or when groff is missing.
set -euo pipefail
if [ $# -eq 0 ]; then
  set -- "$(dirname "$0")"/../docs/*.[15]
fi
if ! command -v groff >/dev/null; then
  echo "manpage: groff is not installed (scripts/setup-deps.sh installs groff-base)" >&2
  exit 1
fi
status=0
for page in "$@"; do
  warnings="$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1)"
  if [ -n "$warnings" ]; then
    echo "$page:" >&2
    echo "$warnings" >&2
    status=1
  else
    echo "manpage: $page renders without a warning"
  fi
done
exit $status
