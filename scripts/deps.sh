#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail

packages=(juce-modules-source cmake ninja-build g++ pkg-config ccache libgtest-dev libgmock-dev fonts-noto-mono
          libbenchmark-dev libx11-dev libxtst6 xvfb xauth matchbox-window-manager openbox fonts-dejavu-core
          fonts-wqy-microhei python3 clang-format)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
