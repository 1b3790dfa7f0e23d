#!/usr/bin/env bash
# Runs bench_vault_scroll in a 1280x800 window on a virtual X display.
#   bench/app/vault-scroll.sh [BUILD_DIR]
# QT_QUICK_BACKEND=software draws with Qt Quick's software renderer (no GL rasteriser in
# the figures).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/ci}
xvfb-run -a -s "-screen 0 1280x800x24" "$build/bench/bench_vault_scroll"
