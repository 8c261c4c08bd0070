#!/usr/bin/env bash
# Compares the dynamic symbols a shared library defines (what a host can find in it) with the
# expected names, one per argument: fails, listing the difference, when the library exports anything
# else or lacks one of them.
#
# Usage: exports.sh LIBRARY NAME...
set -euo pipefail
library=$1
shift
[ -f "$library" ] || { echo "no library at $library" >&2; exit 1; }
actual=$(nm -D --defined-only "$library" | awk '{ print $NF }' | sort -u)
expected=$(printf '%s\n' "$@" | sort -u)
if [ "$actual" != "$expected" ]; then
    echo "$library exports differ from the expected (< expected only, > exported only):"
    diff <(echo "$expected") <(echo "$actual") | grep '^[<>]'
    exit 1
fi
echo "$library exports exactly: $(echo "$actual" | paste -sd ' ')"
