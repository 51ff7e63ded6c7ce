#!/usr/bin/env bash
# Renders the manual page given (docs/warpnav.1, docs/warpnav-report.1) with groff's man macros
# and every warning on: exit 1 with the warnings when there is any, or when groff is missing.
set -euo pipefail
page="${1:-$(dirname "$0")/../docs/warpnav.1}"
if ! command -v groff >/dev/null; then
  echo "manpage: groff is not installed (scripts/setup-deps.sh installs groff-base)" >&2
  exit 1
fi
warnings="$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1)"
if [ -n "$warnings" ]; then
  echo "$warnings" >&2
  exit 1
fi
echo "manpage: $page renders without a warning"
