#!/usr/bin/env bash
# Runs a command on a virtual X display of its own. Xvfb chooses a free display number itself
# (-displayfd), so runs that start at the same moment never pick the same one, as `xvfb-run -a` can.
# The display serves the desktop's settings (scripts/with-desktop-settings.sh); with --bare it is
# as Xvfb starts, without them.
#
# Usage: own-display.sh [--bare] command [arguments...]
set -uo pipefail
settings=("$(dirname "$0")/../../scripts/with-desktop-settings.sh")
if [ "${1:-}" = "--bare" ]; then
    settings=()
    shift
fi
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 200); do
    [ -s "$dir/display" ] && break
    if ! kill -0 "$server" 2>/dev/null; then
        cat "$dir/log" >&2
        exit 1
    fi
    sleep 0.05
done
display=$(head -n 1 "$dir/display")
if [ -z "$display" ]; then
    echo "Xvfb did not start" >&2
    exit 1
fi
DISPLAY=":$display" "${settings[@]}" "$@"
