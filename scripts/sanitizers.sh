#!/usr/bin/env bash
# The sanitizer lanes, both run by CI: ThreadSanitizer over the tests where more than one thread
# works, then AddressSanitizer (with LeakSanitizer) over the DSP, processor and AAX tests; what each
# covers is listed in tests/CMakeLists.txt (QUORIN_LANE_...). Each lane builds in a folder of its
# own (build-tsan, build-asan) every target with the sanitizer, JUCE's sources and the plug-in
# bundles included, optimised lightly (-O1, line tables) and with JUCE's assertions evaluated, and
# runs its tests through CTest, each in a process of its own. A test fails on a sanitizer report or
# a JUCE assertion, in its own process or in a plug-in or host it starts.
#
# Usage: scripts/sanitizers.sh [thread|address]...   (both when none is named)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
export CCACHE_SLOPPINESS=time_macros
export CCACHE_BASEDIR=$root

# Suppressions: JUCE-internal and X11 noise only, each with its reason. A report fails the test
# through its output (CTest's FAIL_REGULAR_EXPRESSION) and the exit code.
export TSAN_OPTIONS="suppressions=$root/scripts/sanitizers/tsan.supp second_deadlock_stack=1 halt_on_error=0 exitcode=66"
export ASAN_OPTIONS="detect_leaks=1 strict_string_checks=1 check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizers/lsan.supp print_suppressions=0"

sanitizers=("$@")
[ ${#sanitizers[@]} -gt 0 ] || sanitizers=(thread address)

# Runs under a virtual display, serving the desktop's settings, when none is set.
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" scripts/with-desktop-settings.sh "$0" "${sanitizers[@]}"
fi

jobs=$(nproc)
status=0
for sanitizer in "${sanitizers[@]}"; do
    case $sanitizer in
        thread) dir=build-tsan ;;
        address) dir=build-asan ;;
        *)
            echo "unknown sanitizer: $sanitizer" >&2
            exit 2
            ;;
    esac
    echo "== $sanitizer lane ($dir)"
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORVEL_SANITIZER="$sanitizer" \
        -DSORVEL_JUCE_ASSERTIONS=ON -DSORVEL_BUILD_BENCHMARKS=OFF \
        -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O1 -g1 -DNDEBUG" > /dev/null
    cmake --build "$dir" --target quorin_lane_tests
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 900 || status=1
done
exit $status
