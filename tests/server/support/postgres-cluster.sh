#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the server suite's PostgreSQL run.
#   postgres-cluster.sh start STATE_DIR   initdb in a temporary folder, start it on a free
#                                         port of 127.0.0.1, write its URL to STATE_DIR/url
#   postgres-cluster.sh stop STATE_DIR    stop it and remove the folder
set -euo pipefail
action=$1
state=$2
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bin/initdb" ] || { echo "postgres-cluster: no PostgreSQL server installed (scripts/setup-deps)" >&2; exit 1; }

# initdb refuses to run as root: the cluster then belongs to the postgres user.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

stop_cluster() {
  [ -f "$state/dir" ] || return 0
  local dir
  dir=$(cat "$state/dir")
  as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$dir" "$state/dir" "$state/url"
}

case $action in
start)
  mkdir -p "$state"
  stop_cluster # a run that was interrupted may have left one behind
  dir=$(mktemp -d /tmp/velandra-pg-XXXXXX)
  [ "$(id -u)" -ne 0 ] || chown postgres "$dir"
  echo "$dir" >"$state/dir"
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  as_owner "$bin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
  as_owner "$bin/pg_ctl" -D "$dir/data" -w -l "$dir/server.log" \
    -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c max_connections=300" start >/dev/null ||
    { cat "$dir/server.log" >&2; exit 1; }
  echo "postgres://postgres@127.0.0.1:$port/postgres" >"$state/url"
  echo "postgres-cluster: up on 127.0.0.1:$port"
  ;;
stop)
  stop_cluster
  ;;
*)
  echo "usage: $0 start|stop STATE_DIR" >&2
  exit 2
  ;;
esac
