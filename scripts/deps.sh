#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail

packages=(juce-modules-source cmake ninja-build g++ pkg-config ccache libgtest-dev libgmock-dev fonts-noto-mono
          libbenchmark-dev libx11-dev libxtst6 xvfb xauth matchbox-window-manager openbox fonts-dejavu-core
          fonts-wqy-microhei xsettingsd strace python3 clang-format libfreetype-dev libfontconfig-dev clang libclang-rt-14-dev)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"

# Another package manager may hold apt's locks for a while (a fresh machine's automatic updates at
# first boot): wait for it rather than fail. Given a timeout, apt-get waits for dpkg's lock itself;
# the package lists' lock it does not wait for (apt 2.6), so the update is tried again meanwhile.
lock_timeout=${SORVEL_APT_LOCK_TIMEOUT:-600}
apt_get=($sudo env DEBIAN_FRONTEND=noninteractive apt-get -o "DPkg::Lock::Timeout=$lock_timeout")
echo "deps.sh: while another package manager holds apt's lock, this waits for it (up to $lock_timeout s)."
update_output=$(mktemp)
trap 'rm -f "$update_output"' EXIT
waited=0
until "${apt_get[@]}" update -q 2>&1 | tee "$update_output"; do
    status=${PIPESTATUS[0]}
    # The message is in the user's language; the lock's path is not.
    grep -q "lists/lock" "$update_output" || exit "$status"
    if [ "$waited" -ge "$lock_timeout" ]; then
        echo "deps.sh: another package manager still holds the package lists' lock after $waited s;" \
             "run this again once it has finished." >&2
        exit "$status"
    fi
    echo "deps.sh: another package manager holds the package lists' lock; waiting for it..."
    sleep 3
    waited=$((waited + 3))
done
"${apt_get[@]}" install -y -q --no-install-recommends "${missing[@]}"
