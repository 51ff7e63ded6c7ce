#!/usr/bin/env bash
# Takes the README's two terminal screenshots again (docs/screen-menu.png, docs/screen-textmap.png)
# from a built warpnav: tmux captures turned into HTML by ansi-to-html.py, photographed by chromium.
# Usage: scripts/readme-screenshots.sh [BUILD_DIR]   (default: the checkout's build/; builds nothing)
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$source_dir/build}" && pwd)"
[[ -x "$build/warpnav" ]] || { echo "no warpnav in $build: build it first" >&2; exit 1; }
chromium="${CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}"
[[ -n "$chromium" ]] || { echo "chromium is needed" >&2; exit 1; }
command -v tmux >/dev/null || { echo "tmux is needed" >&2; exit 1; }
fc-list 2>/dev/null | grep -q 'DejaVu Sans Mono' ||
  { echo "the font DejaVu Sans Mono is needed (fonts-dejavu-core)" >&2; exit 1; }

work="$(mktemp -d)"
socket="$work/tmux.sock"
cleanup() { tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
cp -r "$source_dir/examples" "$work/examples"
mkdir "$work/home"

font_px=18   # DejaVu Sans Mono's cell is 1233/2048 of the font size wide
line_px=21

# Starts warpnav with ARGS in a fresh tmux pane of COLS x ROWS, in a clean environment.
start() {
  local cols=$1 rows=$2
  shift 2
  tmux -S "$socket" -f /dev/null kill-server 2>/dev/null || true
  tmux -S "$socket" -f /dev/null -u new-session -d -x "$cols" -y "$rows" -c "$work" \
    env -i HOME="$work/home" PATH=/usr/bin:/bin TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 \
    "$build/warpnav" "$@" examples/kesrun
  tmux -S "$socket" set-option -t 0 remain-on-exit on >/dev/null
}

# Waits (up to 10 s) until the pane shows TEXT.
wait_for() {
  local i
  for ((i = 0; i < 100; ++i)); do
    tmux -S "$socket" capture-pane -p -t 0 | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  echo "the screen never showed '$1':" >&2
  tmux -S "$socket" capture-pane -p -t 0 >&2
  exit 1
}

keys() { tmux -S "$socket" send-keys -t 0 "$@"; }

# Photographs the pane (COLS x ROWS) into the PNG OUT.
shoot() {
  local cols=$1 rows=$2 out=$3 name width height
  name="$(basename "$out" .png)"
  sleep 0.5   # let the last redraw settle
  tmux -S "$socket" capture-pane -e -p -t 0 >"$work/$name.ans"
  python3 "$source_dir/scripts/ansi-to-html.py" "$cols" "$rows" "$font_px" "$line_px" \
    <"$work/$name.ans" >"$work/$name.html"
  width=$(( (cols * font_px * 1233 + 2047) / 2048 + 16 ))
  height=$(( rows * line_px + 16 ))
  "$chromium" --headless --disable-gpu --no-sandbox --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --hide-scrollbars --force-device-scale-factor=1 --user-data-dir="$(mktemp -d -p "$work")" \
    --window-size="$width,$height" --screenshot="$work/$name.png" "file://$work/$name.html" \
    >"$work/$name.chromium.log" 2>&1 ||
    { cat "$work/$name.chromium.log" >&2; exit 1; }
  cp "$work/$name.png" "$out"
  echo "wrote $out (${width}x$height)"
}

# The menu at 80x25, after the statistics screen's key.
start 80 25
wait_for "[Press any key]"
keys x
wait_for "Command:"
shoot 80 25 "$source_dir/docs/screen-menu.png"

# The text map of sector 531 at distance 3 at 100x30.
start 100 30 --map text
wait_for "[Press any key]"
keys x
wait_for "Command:"
keys 8 Enter
wait_for "Sector to map around"
keys 531 Enter
wait_for "Max distance to include"
keys 3 Enter
wait_for "Sector 531 and the"
shoot 100 30 "$source_dir/docs/screen-textmap.png"
