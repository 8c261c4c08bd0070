#!/usr/bin/env bash
# Fails when a folder of the framework or the product includes a folder above it.
# Usage: scripts/layers.sh [repository root]   (default: this script's repository)
#
# Lowest first: dsp stands alone; core (parameters, state-manager base, real-time hand-over, XML
# parser) is below services, services below presets, presets below the processor base; the
# look-and-feel only needs core (and resources), and tells widget kinds apart through interfaces it
# owns; then the widgets and windows (controls), the preset browser and the editor frame, in that
# order; the product's processor above the framework's processor, its editor on top (the processor
# reaches its editor only through a factory the editor registers). The build enforces the same
# order at link time: one library per folder of the framework and of the product, each linking only
# the folders below it.
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"

declare -A allowed
allowed[framework/dsp]=""
allowed[framework/core]="framework/dsp"
allowed[framework/services]="framework/core framework/dsp"
allowed[framework/presets]="framework/services framework/core framework/dsp"
allowed[framework/processor]="framework/presets framework/services framework/core framework/dsp"
allowed[framework/lookandfeel]="framework/core framework/dsp resources"
below_ui="framework/lookandfeel framework/processor framework/presets framework/services framework/core
          framework/dsp resources"
allowed[framework/controls]="$below_ui"
allowed[framework/presetbrowser]="framework/controls $below_ui"
allowed[framework/editor]="framework/presetbrowser framework/controls $below_ui"
ui="framework/editor framework/presetbrowser framework/controls"
allowed[product/processor]="framework/processor framework/presets framework/services framework/core
                            framework/dsp"
allowed[product/editor]="product/processor $ui $below_ui"

# Single includes that go up today, each "file included-file"; remove a line once it is mended.
declare -A exceptions
for exception in; do
    exceptions[$exception]=1
done

failures=0
include_pattern='^[^:]+:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)"'
for folder in "${!allowed[@]}"; do
    [ -d "$folder" ] || continue
    permitted=" $(echo ${allowed[$folder]}) "
    while IFS= read -r match; do
        [[ $match =~ $include_pattern ]] || continue
        included=${BASH_REMATCH[1]}
        file=${match%%:*}
        line=${match#*:}
        line=${line%%:*}
        # The folder of the included file: two levels under framework/ and product/, else one; a
        # bare name is a file of the same folder or generated beside it.
        case "$included" in
            framework/*/* | product/*/*)
                rest=${included#*/}
                target=${included%%/*}/${rest%%/*}
                ;;
            */*) target=${included%%/*} ;;
            *) continue ;;
        esac
        [ "$target" = "$folder" ] && continue
        [[ $permitted == *" $target "* ]] && continue
        [ -n "${exceptions["$file $included"]:-}" ] && continue
        echo "$file:$line: $folder includes $included ($target is not below it)"
        failures=$((failures + 1))
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$folder" \
                 --include='*.h' --include='*.cpp' || true)
done

if [ "$failures" -gt 0 ]; then
    echo "$failures include(s) against the folder order"
    exit 1
fi
echo "folder order kept"
