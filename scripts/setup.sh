#!/usr/bin/env bash
# Installs what the build, the tests and the fuzzers need and is not there yet.
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config zlib1g-dev qt6-base-dev libgl-dev libgtest-dev
          clang libclang-rt-14-dev libxcb1-dev xvfb xauth openbox x11-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
