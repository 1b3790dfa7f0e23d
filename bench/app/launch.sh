#!/usr/bin/env bash
# Launch and memory of the desktop application, side by side with KeePassXC in the same
# run under the same virtual X display: launch to the first window, launch to a usable
# unlock form, and resident memory at that form; KeePassXC also with its 1,000-entry list
# open. Then the unlock: the master password typed into each program's unlock form and
# Return pressed, time and CPU from that key to the 1,000-entry list shown, memory with the
# list, and Velandra's frame times while the list is scrolled with the mouse wheel. Velandra is a later start (a session kept from an earlier run, a vault of 1,000
# entries on a throw-away velandra-server); KeePassXC opens a 1,000-entry database whose
# key derivation is set to the same time as Velandra's (100 ms).
#   bench/app/launch.sh [BUILD_DIR] [RUNS] [ENTRIES]
# ENTRIES (1,000 unless given) is the size of both vaults.
# KeePassXC and xdotool are installed here when missing: they are not test dependencies.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/ci}" && pwd)
runs=${2:-5}
entries=${3:-1000}

missing=()
command -v keepassxc >/dev/null || missing+=(keepassxc)
command -v xdotool >/dev/null || missing+=(xdotool)
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null
fi

state=$(mktemp -u "${TMPDIR:-/tmp}/velandra-bench-server.XXXXXX")
fixture=$root/tests/backend/client/support/backend_server_fixture.sh
"$fixture" start "$state" "$build/bin/velandra-server" >/dev/null
trap '"$fixture" stop "$state"' EXIT

# One keyring for the seeding (which keeps the session as the application does) and every
# launch, so each launch is a later start of a signed-in device.
VELANDRA_TEST_SERVER_STATE=$state "$root/tests/support/with-keyring.sh" \
  xvfb-run -a -s "-screen 0 1280x800x24" \
  python3 "$root/bench/app/launch_bench.py" --build "$build" --state "$state" --runs "$runs" --entries "$entries"
