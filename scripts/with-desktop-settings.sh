#!/usr/bin/env bash
# Runs a command on a display of our own (Xvfb) with the desktop's settings served over XSETTINGS,
# as a desktop session serves them. Without them JUCE asks gsettings, in a child process, for the
# theme of every process that shows a window and for the scale of every display it lists, waits up
# to 200 ms each time and leaves the theme's child unreaped; under ThreadSanitizer such a child can
# deadlock in the runtime's allocator before its exec and spin for the rest of the run. With both
# named here (the scale the display's 100 dpi gives anyway), JUCE reads them and starts nothing.
#
# Usage: scripts/with-desktop-settings.sh command [arguments...]   (DISPLAY set to our own display)
set -uo pipefail
if [ -z "${DISPLAY:-}" ]; then
    echo "with-desktop-settings.sh: DISPLAY is not set; run it on a display of our own" >&2
    exit 1
fi
dir=$(mktemp -d)
printf 'Net/ThemeName "Adwaita"\nGdk/WindowScalingFactor 1\n' > "$dir/settings"
xsettingsd --config="$dir/settings" 2> "$dir/log" &
daemon=$!
trap 'kill "$daemon" 2>/dev/null; wait "$daemon" 2>/dev/null; rm -rf "$dir"' EXIT
# A process started before the daemon owns the selection would still fork: wait for it to say so.
for _ in $(seq 400); do
    grep -q "Took ownership" "$dir/log" && break
    if ! kill -0 "$daemon" 2>/dev/null; then
        echo "with-desktop-settings.sh: xsettingsd did not start on $DISPLAY:" >&2
        cat "$dir/log" >&2
        exit 1
    fi
    sleep 0.05
done
if ! grep -q "Took ownership" "$dir/log"; then
    echo "with-desktop-settings.sh: xsettingsd did not take the settings selection on $DISPLAY" >&2
    exit 1
fi
"$@"
