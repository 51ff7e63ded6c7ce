#!/usr/bin/env bash
# Installs the Debian packages that building and testing warpnav needs; quick when nothing is missing.
# Extra package names given as arguments are installed too (make fuzz asks for clang).
set -euo pipefail

# warpnav-web: the HTTP and layout libraries; Node.js and npm build its page (web/), chromium
# runs the page's browser tests. The terminal programs build and test without the last three.
packages=(cmake g++ make pkg-config libncurses-dev googletest libgtest-dev libgmock-dev
  libbenchmark-dev tmux libpng-dev libchafa-dev libglib2.0-dev groff-base jq strace
  libcpp-httplib-dev libigraph-dev "$@")
# The page's toolchain counts as there when its commands are, however they were installed.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
command -v chromium >/dev/null || packages+=(chromium)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing build packages: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup-deps: need root or sudo to install ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
