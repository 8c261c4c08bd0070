#!/usr/bin/env bash
# Fresh machine to working plug-in: installs the packages, builds everything in Release,
# installs the VST3 bundle in ~/.vst3 and renders a demo file through it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# The shipped build: JUCE's assertions compiled out, as in its release builds.
SORVEL_CMAKE_ARGS="-DSORVEL_JUCE_ASSERTIONS=OFF" scripts/build.sh

bundle_name=Sorvel64.vst3
if [ ! -f "build/plugins/$bundle_name/Contents/x86_64-linux/Sorvel64.so" ]; then
    echo "install.sh: the build made no build/plugins/$bundle_name; nothing was installed." >&2
    exit 1
fi
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/$bundle_name"
cp -r "build/plugins/$bundle_name" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/$bundle_name"

demo="$PWD/build/demo.wav"
# A short noise burst followed by silence, so the echoes can be heard dying away.
build/hosts/quorin-host "$HOME/.vst3/$bundle_name" --signal noise --seconds 0.1 --tail 3.9 --tempo 120 \
    --playing --render "$demo"

# A picture of the editor as a host shows it, beside the demo render. Windows need a display.
snapshot="$PWD/build/demo-editor.png"
display_runner=()
if [ -z "${DISPLAY:-}" ]; then
    display_runner=(xvfb-run -a -s "-screen 0 1920x1080x24" scripts/with-desktop-settings.sh)
fi
"${display_runner[@]}" build/hosts/quorin-host "$HOME/.vst3/$bundle_name" --snapshot "$snapshot"
