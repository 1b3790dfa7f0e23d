#!/usr/bin/env bash
# CTest fixture for the backend tests: runs the real velandra-server on a free loopback
# port with a fresh data folder, and hands its address, publishable key and outbox to the
# tests through a state file.
#   backend_server_fixture.sh start STATE SERVER_BINARY [SERVER_ARG ...]   (extra settings,
#                                              kept for a restart)
#   backend_server_fixture.sh restart STATE   (same port and data folder, for the tests
#                                              that see the server go away and come back)
#   backend_server_fixture.sh stop STATE
set -euo pipefail
action=$1
state=$2

field() { sed -n "s/^$1=//p" "$state"; }

# Starts the server on LISTEN with the data in DIR; prints its pid, then its address.
launch() {
  local server=$1 listen=$2 dir=$3 url="" lines
  shift 3
  # Counted before the launch: a server that answers at once would otherwise be counted
  # as an earlier run, and its address looked for on a line that never comes.
  lines=$(grep -c 'listening on' "$dir/server.log" 2>/dev/null || true)
  # Cheap password hashing and no mail or rate limits: the tests create many accounts
  # from one address and read every code from the outbox at once. Every request is
  # written down, so a test can check what the client sent.
  setsid "$server" --listen "$listen" --data-dir "$dir/data" --password-hash-cost minimal \
    --email-interval-seconds 0 --auth-rate-limit 1000000 --refresh-rate-limit 1000000 \
    --capture-requests "$dir/requests.jsonl" "$@" \
    </dev/null >>"$dir/server.log" 2>&1 &
  local pid=$!
  # A deadline, not a count of tries: on a loaded machine each try is slow too.
  local deadline=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$deadline" ]; do
    url=$(grep -o 'listening on http://127\.0\.0\.1:[0-9]*' "$dir/server.log" | sed -n "$((lines + 1))p" | sed 's/^listening on //' || true)
    [ -n "$url" ] && break
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "velandra-server did not start:" >&2
      cat "$dir/server.log" >&2
      return 1
    fi
    sleep 0.1
  done
  if [ -z "$url" ]; then
    echo "velandra-server did not report its address within 120 s:" >&2
    cat "$dir/server.log" >&2
    kill "$pid" 2>/dev/null || true
    return 1
  fi
  echo "$pid $url"
}

halt() {
  local pid=$1
  if [ -n "$pid" ] && kill "$pid" 2>/dev/null; then
    for _ in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || return 0
      sleep 0.05
    done
    kill -9 "$pid" 2>/dev/null || true
  fi
}

# With VELANDRA_FIXTURE_POSTGRES_URL_FILE (the throw-away cluster's admin URL) the server
# keeps its data in a fresh database of that cluster instead of SQLite.
use_postgres() {
  local cluster name
  cluster=$(cat "$VELANDRA_FIXTURE_POSTGRES_URL_FILE")
  name="velandra_app_$(basename "$1" | tr -c 'a-zA-Z0-9\n' '_' | tr 'A-Z' 'a-z')"
  psql -q "$cluster" -c "DROP DATABASE IF EXISTS $name" -c "CREATE DATABASE $name" >/dev/null
  echo "${cluster%/*}/$name"
}

case "$action" in
start)
  server=$3
  shift 3
  dir=$(mktemp -d "${TMPDIR:-/tmp}/velandra-backend-tests.XXXXXX")
  : >"$dir/server-args"
  for arg in "$@"; do printf '%s\n' "$arg" >>"$dir/server-args"; done
  if [ -n "${VELANDRA_FIXTURE_POSTGRES_URL_FILE:-}" ]; then
    VELANDRA_SERVER_DATABASE=$(use_postgres "$dir")
    export VELANDRA_SERVER_DATABASE
  fi
  if ! started=$(launch "$server" 127.0.0.1:0 "$dir" "$@"); then
    rm -rf "$dir"
    exit 1
  fi
  pid=${started%% *}
  url=${started#* }
  {
    echo "url=$url"
    echo "key=$(cat "$dir/data/publishable-key")"
    echo "outbox=$dir/data/outbox"
    echo "capture=$dir/requests.jsonl"
    echo "pid=$pid"
    echo "dir=$dir"
    echo "server=$server"
    echo "database=${VELANDRA_SERVER_DATABASE:-}"
  } >"$state"
  echo "velandra-server $pid at $url"
  ;;
restart)
  url=$(field url)
  dir=$(field dir)
  halt "$(field pid)"
  mapfile -t args <"$dir/server-args"
  if [ -n "$(field database)" ]; then
    VELANDRA_SERVER_DATABASE=$(field database)
    export VELANDRA_SERVER_DATABASE
  fi
  started=$(launch "$(field server)" "${url#http://}" "$dir" "${args[@]}")
  pid=${started%% *}
  sed -i "s/^pid=.*/pid=$pid/" "$state"
  echo "velandra-server $pid at $url again"
  ;;
stop)
  [ -f "$state" ] || exit 0
  dir=$(field dir)
  halt "$(field pid)"
  case "$dir" in
    */velandra-backend-tests.*) rm -rf "$dir" ;;
  esac
  rm -f "$state"
  ;;
*)
  echo "usage: $0 start STATE SERVER_BINARY | restart STATE | stop STATE" >&2
  exit 2
  ;;
esac
