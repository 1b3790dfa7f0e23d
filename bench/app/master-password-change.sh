#!/usr/bin/env bash
# Runs bench_master_password_change against a throw-away velandra-server (SQLite) and a
# throw-away keyring.
#   bench/app/master-password-change.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build/ci}
exec "$here/with-bench-server.sh" "$build" "$build/bench/bench_master_password_change"
