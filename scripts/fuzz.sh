#!/usr/bin/env bash
# The fuzz lane of CI: builds with clang, in a folder of its own (build-fuzz, or $SORVEL_FUZZ_BUILD_DIR),
# the libFuzzer target that reads documents from outside with the product's reader, writes them with
# its writer and reads them back (tests/core/fuzz), then runs it from the seed corpus of what the
# product writes for a fixed time (60 s, or the first argument). A crash, a sanitizer report, a JUCE
# assertion or a tree that reads back otherwise fails the run; the input that did it is kept in the
# build folder (fuzz-artifacts) and its bytes are printed.
#
# Usage: scripts/fuzz.sh [seconds] [extra libFuzzer arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-60}
shift || true
build_dir=${SORVEL_FUZZ_BUILD_DIR:-build-fuzz}
export CCACHE_SLOPPINESS=time_macros
export CCACHE_BASEDIR=$root

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S tests/core/fuzz -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build "$build_dir"

# The run grows a corpus of its own from the committed seeds; the seeds stay as they are.
corpus="$build_dir/fuzz-corpus"
artifacts="$build_dir/fuzz-artifacts"
mkdir -p "$corpus" "$artifacts"
cp tests/core/fuzz/corpus/* "$corpus/"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
"$build_dir/safe_xml_round_trip_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$@" "$corpus" || status=$?
if [ $status -ne 0 ]; then
    for found in "$artifacts"/*; do
        [ -f "$found" ] || continue
        echo "== input that failed: $found"
        od -c "$found" | head -40
    done
fi
exit $status
