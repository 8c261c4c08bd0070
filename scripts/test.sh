#!/usr/bin/env bash
# Builds everything and runs every test (under a virtual display when none is set).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# The sources keep the repository's formatting: a difference fails the run before the build.
scripts/format.sh --check
scripts/build.sh
jobs=$(nproc)
run=(ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600)
if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1920x1080x24" "${run[@]}"
else
    "${run[@]}"
fi
