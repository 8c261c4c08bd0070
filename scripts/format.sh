#!/usr/bin/env bash
# Formats the tracked C++ sources with the repository's .clang-format.
# Usage: scripts/format.sh          rewrites what differs
#        scripts/format.sh --check  lists what differs and fails if anything does
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
    differing=()
    for f in "${files[@]}"; do
        "$clang_format" --style=file "$f" | cmp -s - "$f" || differing+=("$f")
    done
    if [ ${#differing[@]} -gt 0 ]; then
        printf 'Not formatted (run scripts/format.sh):\n'
        printf '  %s\n' "${differing[@]}"
        exit 1
    fi
    exit 0
fi
"$clang_format" --style=file -i "${files[@]}"
