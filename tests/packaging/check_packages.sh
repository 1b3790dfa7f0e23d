#!/usr/bin/env bash
# Builds the .deb packages from this build tree and checks them as a user's machine and
# Debian's own tools would see them: lintian, the desktop entry and AppStream data
# validators, the systemd unit's verifier, and the binaries started from the unpacked tree.
# Arguments: the build tree, the source tree.
set -euo pipefail
build=$1 source=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
mapfile -t debs < <(ls "$work"/out/*.deb)
[ "${#debs[@]}" -eq 2 ] || { echo "expected two packages, got: ${debs[*]}"; exit 1; }

status=0
fail() { echo "FAIL: $*"; status=1; }

for deb in "${debs[@]}"; do
  name=$(dpkg-deb -f "$deb" Package)
  echo "== $name $(dpkg-deb -f "$deb" Version), $(du -k "$deb" | cut -f1) KiB"
  echo "Depends: $(dpkg-deb -f "$deb" Depends)"
  # Errors fail; every warning left is explained in packaging/lintian-expected.txt.
  lintian --no-cfg --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || true
  sed 's/^/  lintian: /' "$work/lintian.txt"
  while read -r level package tag _; do
    [ -n "${tag:-}" ] || continue
    case "$level" in
      E:) fail "lintian error $tag in $name" ;;
      W:) grep -q "^${tag} " "$source/packaging/lintian-expected.txt" || fail "unexplained lintian warning $tag in $name" ;;
    esac
  done < <(sed 's/:$//' "$work/lintian.txt" | awk '{print $1, $2, $3}')
  dpkg-deb -x "$deb" "$work/root"
done

root=$work/root
# Each output is read whole before it is searched: grep -q leaving early would end the
# program with SIGPIPE, which pipefail reports as a failure.
output() { "$@" 2>&1 || echo "(exit status $?)"; }
grep -q -- '--data-dir' <<<"$(output "$root/usr/bin/velandra-server" --help)" || fail "velandra-server --help"
grep -qx 'velandra-server [0-9.]*' <<<"$(output "$root/usr/bin/velandra-server" --version)" || fail "velandra-server --version"
grep -q '[0-9]\.[0-9]' <<<"$(output env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/velandra" --version)" || fail "velandra --version"
grep -q '[0-9]\.[0-9]' <<<"$(output "$root/usr/bin/velandra-cli" --version)" || fail "velandra-cli --version"

desktop-file-validate "$root/usr/share/applications/app.velandra.Velandra.desktop" || fail "desktop entry"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/app.velandra.Velandra.metainfo.xml" || fail "AppStream metainfo"
for size in 16 22 24 32 48 64 128 256 512; do
  [ -s "$root/usr/share/icons/hicolor/${size}x${size}/apps/app.velandra.Velandra.png" ] || fail "icon ${size}x${size}"
done

unit=$root/usr/lib/systemd/system/velandra-server.service
# The verifier looks for the binary at its installed path: point it at the unpacked one.
sed "s|^ExecStart=/usr/bin/|ExecStart=$root/usr/bin/|" "$unit" >"$work/velandra-server.service"
systemd-analyze verify --man=no "$work/velandra-server.service" || fail "systemd unit"
echo "== systemd-analyze security (offline)"
systemd-analyze security --offline=true --root="$root" "$unit" 2>&1 | tail -1 || true

# The browsers find the host through their system-wide registrations, each naming the
# installed host; Chromium's is a conffile (the administrator's edits survive upgrades).
for manifest in usr/lib/mozilla/native-messaging-hosts etc/chromium/native-messaging-hosts; do
  host=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["path"])' \
    "$root/$manifest/velandra_browser_host.json" 2>/dev/null) || { fail "no $manifest registration"; continue; }
  [ "$host" = /usr/libexec/velandra/velandra-browser-host ] && [ -x "$root$host" ] || fail "$manifest names $host"
done
for deb in "${debs[@]}"; do
  [ "$(dpkg-deb -f "$deb" Package)" = velandra ] || continue
  dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles 2>/dev/null |
    grep -qx /etc/chromium/native-messaging-hosts/velandra_browser_host.json || fail "Chromium's registration is no conffile"
done

[ "$status" -eq 0 ] && echo "packages: all checks passed"
exit "$status"
