#!/usr/bin/env bash
# Configures and builds everything in Release into ./build (or $SORVEL_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${SORVEL_BUILD_DIR:-build}
export CCACHE_SLOPPINESS=time_macros
export CCACHE_BASEDIR=$PWD
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
    cmake --build "$build_dir" --target "$@"
else
    cmake --build "$build_dir" "$@"
fi
