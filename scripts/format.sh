#!/usr/bin/env bash
# Formats the tracked C++ sources with the repository's .clang-format.
# Usage: scripts/format.sh          rewrites what differs
#        scripts/format.sh --check  lists what differs and fails if anything does
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
    # Batches of files, one clang-format each, as many at once as there are cores.
    if report=$(printf '%s\0' "${files[@]}" |
        xargs -0 -n 32 -P "$(nproc)" "$clang_format" --style=file --dry-run --Werror 2>&1 >/dev/null); then
        exit 0
    fi
    mapfile -t differing < <(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
    if [ ${#differing[@]} -eq 0 ]; then
        printf '%s\n' "$report" >&2
        exit 1
    fi
    printf 'Not formatted (run scripts/format.sh):\n'
    printf '  %s\n' "${differing[@]}"
    exit 1
fi
"$clang_format" --style=file -i "${files[@]}"
