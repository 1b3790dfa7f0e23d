# Shared by the scripts: the checkout root and a configured, built tree.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${VELANDRA_PRESET:-ci}"
build_dir="$root/build/$preset"

# Configures (first time only) and builds the given preset's tree.
build_tree() {
  cd "$root"
  if [ ! -f "$build_dir/build.ninja" ]; then
    cmake --preset "$preset" >/dev/null
  fi
  cmake --build --preset "$preset" "$@"
}

# Runs a command under a private X server when there is no display.
with_display() {
  if [ -n "${DISPLAY:-}" ]; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$@"
  fi
}

# The backend address and publishable key of the local server scripts/run starts (unless
# already set): the address it listens on, and the key it wrote into its data folder.
backend_environment() {
  listen="${VELANDRA_SERVER_LISTEN:-127.0.0.1:54321}"
  export VELANDRA_BACKEND_URL="${VELANDRA_BACKEND_URL:-http://$listen}"
  data_dir="${VELANDRA_SERVER_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/velandra-server}"
  if [ -z "${VELANDRA_PUBLISHABLE_KEY:-}" ] && [ -r "$data_dir/publishable-key" ]; then
    VELANDRA_PUBLISHABLE_KEY="$(head -n 1 "$data_dir/publishable-key")"
    export VELANDRA_PUBLISHABLE_KEY
  fi
}
