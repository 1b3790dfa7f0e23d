#!/usr/bin/env bash
# Runs bench_create_master_password against a throw-away velandra-server and a throw-away
# keyring.
#   bench/app/create-master-password.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build/ci}
exec "$here/with-bench-server.sh" "$build" "$build/bench/bench_create_master_password" "${2:-3}"
