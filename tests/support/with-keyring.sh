#!/bin/sh
# Runs a command against a real Secret Service: a private D-Bus session with its own
# gnome-keyring daemon, unlocked, in a throw-away HOME. Nothing of the user's own keyring
# or desktop session is reachable from inside.
#
#   with-keyring.sh COMMAND [ARGS...]
#   with-keyring.sh --no-secret-service COMMAND [ARGS...]
#       the same throw-away HOME, but no session bus and no keyring at all, to see how the
#       command behaves when no secure store is reachable.
set -eu

mode=keyring
if [ "${1:-}" = "--no-secret-service" ]; then
  mode=none
  shift
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT INT TERM
mkdir -p "$scratch/home" "$scratch/runtime"
chmod 700 "$scratch/runtime"
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
# With a display a locked keyring would open a prompt and hang the run; with an inherited
# bus the command would reach the user's own keyring.
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

if [ "$mode" = none ]; then
  "$@"
  exit
fi

# Inside the private session: start the daemon in the foreground (so its PID is ours to
# stop), wait until it owns the Secret Service name, run the command, stop the daemon.
dbus-run-session -- sh -c '
  printf %s velandra-test | gnome-keyring-daemon --foreground --unlock --components=secrets \
    >"$HOME/keyring.log" 2>&1 &
  daemon=$!
  tries=0
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
      grep -q "boolean true"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ] || ! kill -0 "$daemon" 2>/dev/null; then
      echo "with-keyring: the keyring daemon did not start" >&2
      cat "$HOME/keyring.log" >&2
      kill "$daemon" 2>/dev/null
      exit 1
    fi
    sleep 0.05
  done
  status=0
  "$@" || status=$?
  kill "$daemon" 2>/dev/null
  wait "$daemon" 2>/dev/null
  exit "$status"
' with-keyring "$@"
