#!/usr/bin/env bash
# Runs bench_master_password_change against a throw-away velandra-server (SQLite) and a
# throw-away keyring.
#   bench/app/master-password-change.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/ci}
state=$(mktemp -u "${TMPDIR:-/tmp}/velandra-bench-server.XXXXXX")
fixture=$root/tests/backend/client/support/backend_server_fixture.sh
"$fixture" start "$state" "$build/bin/velandra-server" >/dev/null
trap '"$fixture" stop "$state"' EXIT
VELANDRA_TEST_SERVER_STATE=$state "$root/tests/support/with-keyring.sh" "$build/bench/bench_master_password_change"
