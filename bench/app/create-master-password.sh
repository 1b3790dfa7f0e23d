#!/usr/bin/env bash
# Runs bench_create_master_password against a throw-away velandra-server and a throw-away
# keyring.
#   bench/app/create-master-password.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/ci}
state=$(mktemp -u "${TMPDIR:-/tmp}/velandra-bench-server.XXXXXX")
fixture=$root/tests/backend/client/support/backend_server_fixture.sh
"$fixture" start "$state" "$build/bin/velandra-server" >/dev/null
trap '"$fixture" stop "$state"' EXIT
VELANDRA_TEST_SERVER_STATE=$state "$root/tests/support/with-keyring.sh" \
  "$build/bench/bench_create_master_password" "${2:-3}"
