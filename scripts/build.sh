#!/usr/bin/env bash
# Configures and builds everything in Release into ./build (or $SORVEL_BUILD_DIR). Extra cache
# settings for the configure step come from $SORVEL_CMAKE_ARGS (e.g. -DSORVEL_JUCE_ASSERTIONS=ON);
# arguments name targets or go to the build tool.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${SORVEL_BUILD_DIR:-build}
export CCACHE_SLOPPINESS=time_macros
export CCACHE_BASEDIR=$PWD
read -r -a cmake_args <<< "${SORVEL_CMAKE_ARGS:-}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${cmake_args[@]}" >/dev/null
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
    cmake --build "$build_dir" --target "$@"
else
    cmake --build "$build_dir" "$@"
fi
