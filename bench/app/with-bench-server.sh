#!/usr/bin/env bash
# Runs a command against a throw-away velandra-server (SQLite) and a throw-away keyring, with
# VELANDRA_TEST_SERVER_STATE naming the server; both go when it ends.
#   bench/app/with-bench-server.sh BUILD_DIR COMMAND [ARGUMENTS...]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
shift
state=$(mktemp -u "${TMPDIR:-/tmp}/velandra-bench-server.XXXXXX")
fixture=$root/tests/backend/client/support/backend_server_fixture.sh
"$fixture" start "$state" "$build/bin/velandra-server" >/dev/null
trap '"$fixture" stop "$state"' EXIT
VELANDRA_TEST_SERVER_STATE=$state "$root/tests/support/with-keyring.sh" "$@"
