#!/usr/bin/env bash
# Runs bench_offline_start against a throw-away velandra-server and a throw-away keyring.
#   bench/app/offline-start.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build/ci}
exec "$here/with-bench-server.sh" "$build" "$build/bench/bench_offline_start" "${2:-5}"
