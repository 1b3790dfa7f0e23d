#!/usr/bin/env bash
# Runs bench_unlock_frames against a throw-away velandra-server, a throw-away keyring and
# a virtual X display (so frames are really drawn).
#   bench/app/unlock-frames.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/ci}
state=$(mktemp -u "${TMPDIR:-/tmp}/velandra-bench-server.XXXXXX")
fixture=$root/tests/backend/client/support/backend_server_fixture.sh
"$fixture" start "$state" "$build/bin/velandra-server" >/dev/null
trap '"$fixture" stop "$state"' EXIT
# The keyring helper hides any display from the keyring daemon; the display comes inside.
VELANDRA_TEST_SERVER_STATE=$state "$root/tests/support/with-keyring.sh" \
  xvfb-run -a -s "-screen 0 1280x800x24" "$build/bench/bench_unlock_frames"
