#!/usr/bin/env bash
# Builds everything and runs every test (under a virtual display when none is set), then
# ThreadSanitizer's lane (scripts/sanitizers.sh). The tested build evaluates JUCE's assertions: any one
# logged, in a test process or a plug-in it loads, fails its test.
#
# Usage: scripts/test.sh [--no-sanitizers]
set -euo pipefail
cd "$(dirname "$0")/.."
sanitizers=1
[ "${1:-}" = "--no-sanitizers" ] && sanitizers=0
scripts/deps.sh
# The sources keep the repository's formatting: a difference fails the run before the build.
scripts/format.sh --check
SORVEL_CMAKE_ARGS="-DSORVEL_JUCE_ASSERTIONS=ON" scripts/build.sh
jobs=$(nproc)
run=(ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600)
if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1920x1080x24" "${run[@]}"
else
    "${run[@]}"
fi
# ThreadSanitizer's lane: a race fails the run. AddressSanitizer's lane (scripts/sanitizers.sh
# address) would take a 2-core run past CI's time: it runs by hand until the build is smaller.
if [ $sanitizers -eq 1 ]; then
    scripts/sanitizers.sh thread
fi
