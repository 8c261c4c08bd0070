#!/usr/bin/env bash
# Builds everything and runs every test (under a virtual display when none is set), then the fuzz
# lane (scripts/fuzz.sh: the reader and writer of outside documents for 60 s), then the sanitizer
# lanes, ThreadSanitizer's first (scripts/sanitizers.sh). The tested build evaluates
# JUCE's assertions: any one logged, in a test process or a plug-in it loads, fails its test.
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
    xvfb-run -a -s "-screen 0 1920x1080x24" scripts/with-desktop-settings.sh "${run[@]}"
else
    "${run[@]}"
fi
# The fuzz lane: a crash or a document that reads back otherwise fails the run.
scripts/fuzz.sh 60
# The sanitizer lanes: a race, a memory fault or a leak fails the run.
if [ $sanitizers -eq 1 ]; then
    scripts/sanitizers.sh thread address
fi
