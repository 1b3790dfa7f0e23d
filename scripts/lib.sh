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
