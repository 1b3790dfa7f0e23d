#!/usr/bin/env bash
# Runs bench_unlock_frames against a throw-away velandra-server, a throw-away keyring and
# a virtual X display (so frames are really drawn).
#   bench/app/unlock-frames.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build/ci}
# The keyring helper hides any display from the keyring daemon; the display comes inside.
exec "$here/with-bench-server.sh" "$build" xvfb-run -a -s "-screen 0 1280x800x24" "$build/bench/bench_unlock_frames"
