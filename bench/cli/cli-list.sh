#!/usr/bin/env bash
# Runs bench_cli_list in a private keyring session (velandra-cli keeps its session there).
#   bench/cli/cli-list.sh [BUILD_DIR] [ENTRIES] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/ci}
shift || true
exec "$root/tests/support/with-keyring.sh" "$build/bench/bench_cli_list" "$@"
