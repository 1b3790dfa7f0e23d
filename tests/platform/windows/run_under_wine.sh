#!/usr/bin/env bash
# Runs the Win32 test program under Wine, in a Wine prefix of its own made for this run
# and removed after it, on a private X server (the clipboard and window messages need
# one). Arguments: the wine loader, its wineserver, the folder holding the .exe files.
set -euo pipefail
wine=$1 wineserver=$2 programs=$3

work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
# No Mono or Gecko: the first start would otherwise offer to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/files"
files="Z:$(tr / '\\' <<<"$work/files")"

# The prefix is made on first use (a few seconds); its chatter about a missing 32-bit
# loader is not ours.
xvfb-run -a -s "-screen 0 640x480x24" "$wine" "$programs/wine_platform_tests.exe" "$files" \
  2> >(grep -v -e 'syswow64' -e 'has been updated' >&2)
# The browser host as a browser starts it, around a stand-in for the app and the browser.
"$wine" "$programs/browser_host_under_wine.exe" "Z:$(tr / '\\' <<<"$programs/velandra-browser-host-win32.exe")" \
  2> >(grep -v -e 'syswow64' -e 'has been updated' >&2)
