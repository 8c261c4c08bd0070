#!/usr/bin/env bash
# scripts/deps.sh while another package manager holds apt's locks: it says that it waits, waits for
# the package lists' lock and for dpkg's, and installs once they are free; held past its time, it
# gives up saying why. The real apt-get runs on a package database of its own (APT_CONFIG), so the
# machine's apt is neither locked nor changed: a stand-in apt-get on PATH records each call and
# passes it on without the package names (an install of nothing still takes dpkg's lock), and a
# stand-in dpkg-query reports every package missing. The locks are held as apt holds them (fcntl).
# Exits 77 (skipped) where that cannot run: not root, or no apt-get or python3.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
real_apt_get=$(command -v apt-get || true)
if [ "$(id -u)" -ne 0 ] || [ -z "$real_apt_get" ] || ! command -v python3 >/dev/null; then
    echo "skipped: needs root, apt-get and python3"
    exit 77
fi

work=$(mktemp -d)
holders=()
cleanup() {
    for pid in "${holders[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work"/{lists/partial,dpkg,cache/archives/partial,sources.list.d,apt.conf.d,preferences.d,repo,bin,log}
: >"$work/dpkg/status"
: >"$work/repo/Packages"
echo "deb [trusted=yes] file:$work/repo ./" >"$work/sources.list"
cat >"$work/apt.conf" <<CONF
Dir::State::Lists "$work/lists";
Dir::State::status "$work/dpkg/status";
Dir::Cache "$work/cache";
Dir::Etc::SourceList "$work/sources.list";
Dir::Etc::SourceParts "$work/sources.list.d";
Dir::Etc::Parts "$work/apt.conf.d";
Dir::Etc::Preferences "$work/preferences";
Dir::Etc::PreferencesParts "$work/preferences.d";
Dir::Log "$work/log";
APT::Sandbox::User "root";
CONF
cat >"$work/bin/apt-get" <<STANDIN
#!/usr/bin/env bash
echo "\$*" >>"$work/calls"
args=()
for argument in "\$@"; do
    if [[ \$argument == -* || \$argument == update || \$argument == install || \${args[-1]:-} == -o ]]; then
        args+=("\$argument")
    fi
done
exec "$real_apt_get" "\${args[@]}"
STANDIN
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
chmod +x "$work/bin/apt-get" "$work/bin/dpkg-query"
export APT_CONFIG="$work/apt.conf" PATH="$work/bin:$PATH"

# Holds a lock file as apt does until deps.sh's output shows the phrase given (a minute at most),
# once the file "held-<name>" says it holds it.
hold() {
    python3 - "$1" "$work/output" "$2" "$work/held-$(basename "$1")" <<'PY' &
import fcntl, os, sys, time
lock, output, phrase, ready = sys.argv[1:5]
fd = os.open(lock, os.O_RDWR | os.O_CREAT, 0o640)
fcntl.lockf(fd, fcntl.LOCK_EX)
open(ready, "w").close()
end = time.monotonic() + 60
while time.monotonic() < end:
    if phrase and os.path.exists(output) and phrase in open(output, errors="replace").read():
        break
    time.sleep(0.1)
PY
    holders+=($!)
    while [ ! -e "$work/held-$(basename "$1")" ]; do sleep 0.05; done
}

# deps.sh with the lock timeout given; its output in $work/output and on the test's own.
deps() {
    local status=0
    SORVEL_APT_LOCK_TIMEOUT=$1 LC_ALL=C "$repo/scripts/deps.sh" >"$work/output" 2>&1 || status=$?
    cat "$work/output"
    return "$status"
}

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# Both locks held: the lists' until deps.sh says that it waits for them, dpkg's until apt-get says
# so. The update is tried again, the install waits in apt-get, and everything succeeds.
hold "$work/dpkg/lock-frontend" "Waiting for cache lock"
hold "$work/lists/lock" "holds the package lists' lock; waiting"
deps 60 || fail "deps.sh failed while the locks were held for less than its time"
output=$(cat "$work/output")
grep -q "this waits for it (up to 60 s)" <<<"$output" || fail "deps.sh does not say that it waits"
grep -q "holds the package lists' lock; waiting" <<<"$output" || fail "the update did not wait"
grep -q "Waiting for cache lock" <<<"$output" || fail "the install did not wait"
[ "$(grep -c ' update' "$work/calls")" -ge 2 ] || fail "the update was not tried again"
grep -q -- "-o DPkg::Lock::Timeout=60 install -y -q --no-install-recommends" "$work/calls" ||
    fail "the install does not wait for dpkg's lock"
grep -q -- "-o DPkg::Lock::Timeout=60 update" "$work/calls" || fail "the update has no lock timeout"
wait

# Held past the time: deps.sh gives up, saying why, and installs nothing.
: >"$work/calls"
rm -f "$work"/held-* "$work/output"
hold "$work/lists/lock" ""
deps 2 && fail "deps.sh succeeded while the lists' lock was held past its time"
grep -q "still holds the package lists' lock after" "$work/output" || fail "giving up does not say why"
grep -q " install" "$work/calls" && fail "deps.sh went on to install"

[ "$failures" -eq 0 ] && echo "deps.sh waits for apt's locks"
exit "$failures"
