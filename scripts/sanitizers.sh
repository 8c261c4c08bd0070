#!/usr/bin/env bash
# Runs the AAX end-to-end tests under AddressSanitizer and ThreadSanitizer; under AddressSanitizer
# also the DSP and delay processor tests (the vector code reads whole registers near buffer ends),
# and under ThreadSanitizer the editor frame tests and the VST3 editor deliverable test. Debug builds, so
# JUCE's assertions and its leak detector are on; each test runs in a process of its own, as under
# CTest. Each build recompiles JUCE (build-asan, build-tsan): not part of CI.
#
# Usage: scripts/sanitizers.sh [address|thread]...   (both when none is named)
# Logs: build-<asan|tsan>/sanitizer-logs/<test>.log. Fails when a test fails, a sanitizer reports,
# JUCE asserts (in a test process or a plug-in it loads), or JUCE's leak detector names a leaked object.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
export CCACHE_SLOPPINESS=time_macros
export CCACHE_BASEDIR=$root
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-3}

# Suppressions: JUCE-internal and X11 noise only, each with its reason.
export TSAN_OPTIONS="suppressions=$root/scripts/sanitizers/tsan.supp second_deadlock_stack=1 halt_on_error=0"
export ASAN_OPTIONS="detect_leaks=1 strict_string_checks=1 check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizers/lsan.supp print_suppressions=0"

# The suites of a test folder, as a gtest filter.
suites_of() {
    grep -ho '^TEST\(_F\)\?([A-Za-z0-9_]*' "$root/$1"/*.cpp | sed 's/.*(//' | sort -u | sed 's/$/.*/' | paste -sd:
}

# run_tests <build dir> <executable> <gtest filter>: every matching test in its own process.
run_tests() {
    local dir=$1 exe=$dir/tests/$2 filter=$3 logs=$1/sanitizer-logs
    mkdir -p "$logs"
    "$exe" --gtest_list_tests --gtest_filter="$filter" |
        awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }' |
        xargs -P "$jobs" -I{} sh -c '"$1" --gtest_filter="$2" > "$3/$(echo "$2" | tr / _).log" 2>&1 || echo "$2" >> "$3/failed"' \
            sh "$exe" {} "$logs"
}

configure_and_build() {
    local sanitizer=$1 dir=$2
    shift 2
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSORVEL_SANITIZER="$sanitizer" > /dev/null
    cmake --build "$dir" -j "$jobs" --target "$@"
}

sanitizers=("$@")
[ ${#sanitizers[@]} -gt 0 ] || sanitizers=(address thread)

# Runs under a virtual display when none is set.
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "${sanitizers[@]}"
fi

status=0
for sanitizer in "${sanitizers[@]}"; do
    case $sanitizer in
        address)
            dir=build-asan
            configure_and_build address $dir test_aax test_dsp test_product
            rm -rf $dir/sanitizer-logs
            run_tests $dir test_aax 'SorvelAax*'
            run_tests $dir test_dsp '*'
            run_tests $dir test_product '*'
            ;;
        thread)
            dir=build-tsan
            configure_and_build thread $dir test_aax test_framework test_deliverables
            rm -rf $dir/sanitizer-logs
            run_tests $dir test_aax 'SorvelAax*'
            run_tests $dir test_framework "$(suites_of tests/editor)"
            run_tests $dir test_deliverables 'SorvelEditor*'
            ;;
        *)
            echo "unknown sanitizer: $sanitizer" >&2
            exit 2
            ;;
    esac

    logs=$dir/sanitizer-logs
    count=$(find "$logs" -name '*.log' | wc -l)
    reports=$(grep -l -E 'ERROR: (Address|Leak)Sanitizer|WARNING: ThreadSanitizer|Leaked objects detected|JUCE Assertion failure' \
        "$logs"/*.log 2> /dev/null || true)
    echo "== $sanitizer: $count tests"
    # Where JUCE asserted, counted by place.
    grep -h 'JUCE Assertion failure' "$logs"/*.log 2> /dev/null | sort | uniq -c | sed 's/^/  /' || true
    if [ -f "$logs/failed" ]; then
        echo "failed:" && sed 's/^/  /' "$logs/failed"
        status=1
    fi
    if [ -n "$reports" ]; then
        echo "reports in:" && echo "$reports" | sed 's/^/  /'
        status=1
    fi
done
exit $status
