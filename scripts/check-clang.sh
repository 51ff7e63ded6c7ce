#!/bin/sh
# The report floor and the fuzz targets compile with clang as with gcc (make fuzz builds them
# with clang): each source is checked with clang++ -fsyntax-only. Status 77 (skipped) without
# clang++.
set -u
src=${1:?usage: check-clang.sh SOURCE_DIR}
command -v clang++ >/dev/null 2>&1 || { echo "clang++ is not installed: skipped"; exit 77; }
status=0
for f in "$src"/src/report/*.cpp "$src"/tools/report/main.cpp "$src"/fuzz/*.cpp; do
  if ! clang++ -std=c++20 -I"$src/src" -I"$src/tools/import" -DWARPNAV_VERSION='"check"' \
    -fsyntax-only "$f"; then
    echo "clang++ cannot compile $f"
    status=1
  fi
done
exit $status
