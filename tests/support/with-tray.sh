#!/bin/sh
# Runs a command on a private X server with a tray: Xvfb (its own display number, never
# the user's) and trayer as the system tray host, docked at the bottom-right corner as a
# taskbar's notification area would be. Both are stopped when the command ends.
#
#   with-tray.sh COMMAND [ARGS...]
set -eu

scratch="$(mktemp -d)"
xvfb_pid=""
trayer_pid=""
cleanup() {
  [ -z "$trayer_pid" ] || kill "$trayer_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT INT TERM

# -displayfd: Xvfb picks a free display and writes its number once it accepts clients.
mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -noreset -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r display <"$scratch/display"
export DISPLAY=":$display"

trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true >"$scratch/trayer.log" 2>&1 &
trayer_pid=$!
# The tray is there once trayer's panel window is mapped.
tries=0
until xdotool search --onlyvisible --class trayer >/dev/null 2>&1; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ] || ! kill -0 "$trayer_pid" 2>/dev/null; then
    echo "with-tray: trayer did not start" >&2
    cat "$scratch/trayer.log" >&2
    exit 1
  fi
  sleep 0.05
done

status=0
"$@" || status=$?
exit "$status"
