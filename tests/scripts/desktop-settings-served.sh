#!/usr/bin/env bash
# On a display of ours, JUCE reads the desktop's theme and the display's scale from the settings
# the display serves and starts no process to ask for them. On a bare display it asks gsettings for
# each: that case shows that the trace sees such a process at all. Exits 77 (skipped) where strace cannot trace, or where there is no
# gsettings to fork.
#
# Usage: desktop-settings-served.sh program [arguments...]   (a program that shows a window
# and lists the displays)
set -uo pipefail
own_display=$(cd "$(dirname "$0")/../support" && pwd)/own-display.sh
if ! strace -f -o /dev/null true 2>/dev/null; then
    echo "skipped: strace cannot trace processes here"
    exit 77
fi
if [ ! -x /usr/bin/gsettings ]; then
    echo "skipped: no /usr/bin/gsettings, so nothing could be forked"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
for display in served bare; do
    option=()
    expected="no"
    if [ "$display" = bare ]; then
        option=(--bare)
        expected="a"
    fi
    if ! "$own_display" "${option[@]}" strace -f -qq -e trace=execve -o "$work/$display.trace" "$@" \
            > "$work/$display.out" 2>&1; then
        echo "FAIL ($display display): the program failed"
        cat "$work/$display.out"
        status=1
        continue
    fi
    for question in gtk-theme scaling-factor; do
        asked=$(grep -c "execve(\"/usr/bin/gsettings\", .*\"$question\"" "$work/$display.trace")
        if { [ "$expected" = no ] && [ "$asked" -ne 0 ]; } || { [ "$expected" = a ] && [ "$asked" -eq 0 ]; }; then
            echo "FAIL ($display display): expected $expected gsettings process for $question, saw $asked"
            status=1
        else
            echo "ok ($display display): $asked gsettings process(es) for $question"
        fi
    done
done
exit $status
