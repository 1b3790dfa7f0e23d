#!/usr/bin/env bash
# Measures velandra-server with wrk (2 threads, 64 connections, 20 s each): a static
# answer (GET /health, the reference), a select of one user's 100 rows, and inserts.
# Usage: [WRK_DATABASE=postgres://...] bench/server/wrk-server.sh [path/to/velandra-server]
#        (default: build/ci/bin)
# Figures go to bench/README.md as requests/s, latency percentiles, the server's CPU time
# per request and the ratio to the static reference measured in the same run; the insert
# and the select also against the same statements through the SQLite C API (bench_sqlite_raw).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
binary="${1:-$root/build/ci/bin/velandra-server}"
duration="${WRK_DURATION:-20s}"
data="$(mktemp -d)"
server_pid=""
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$data"; }
trap cleanup EXIT

# WRK_DATABASE: a PostgreSQL URL (an empty database) instead of SQLite in the data folder.
database=()
[ -n "${WRK_DATABASE:-}" ] && database=(--database "$WRK_DATABASE")
"$binary" --listen 127.0.0.1:0 --data-dir "$data" --password-hash-cost minimal \
  --auth-rate-limit 1000000 --refresh-rate-limit 1000000 "${database[@]}" >"$data/stdout" 2>"$data/log" &
server_pid=$!
for _ in $(seq 100); do grep -q "listening on" "$data/stdout" 2>/dev/null && break; sleep 0.1; done
base="$(grep -o 'http://127.0.0.1:[0-9]*' "$data/stdout" | head -1)"
key="$(head -n 1 "$data/publishable-key")"
json() { python3 -c "import json,sys; print(json.load(sys.stdin)$1)"; }

email="bench@example.org"
curl -fsS -X POST "$base/auth/v1/signup" -H "apikey: $key" -d "{\"email\":\"$email\",\"password\":\"bench password\"}" >/dev/null
code="$(cat "$data"/outbox/*.eml | tr -d '\r' | grep -o ': [0-9]\{6\}$' | tail -1 | tr -dc 0-9)"
session="$(curl -fsS -X POST "$base/auth/v1/verify" -H "apikey: $key" -d "{\"type\":\"signup\",\"email\":\"$email\",\"token\":\"$code\"}")"
token="$(json '["access_token"]' <<<"$session")"
uid="$(json '["user"]["id"]' <<<"$session")"
rows="$(python3 -c "import json; print(json.dumps([{'username':'u%d'%i,'provider':'v3:600000:'+'A'*24+':'+'B'*44+':'+'C'*44,'password':'v3:x','notes':'v3:y','category':'v3:z'} for i in range(100)]))")"
curl -fsS -X POST "$base/rest/v1/passwords" -H "apikey: $key" -H "Authorization: Bearer $token" \
  -H "Content-Type: application/json" -d "$rows" >/dev/null

cat >"$data/insert.lua" <<LUA
wrk.method = "POST"
wrk.body = '{"username":"u","provider":"v3:p","password":"v3:x","notes":"v3:n","category":"v3:c"}'
wrk.headers["Content-Type"] = "application/json"
LUA

# The measured process's CPU time (user + system, in clock ticks) so far; with nginx, its
# master and workers together.
measured_pids() { echo "$server_pid"; }
server_ticks() {
  local total=0 pid
  for pid in $(measured_pids); do total=$((total + $(awk '{print $14 + $15}' "/proc/$pid/stat"))); done
  echo "$total"
}

# Besides wrk's figures, the server's CPU time per answered request: on a machine shared
# with other work it moves far less than requests/s and latency do.
run() {
  echo "== $1"
  shift
  local before after output requests
  before=$(server_ticks)
  output=$(wrk -t2 -c64 -d"$duration" --latency "$@")
  last_output=$output
  after=$(server_ticks)
  grep -E "Latency|50%|90%|99%|Requests/sec|Non-2xx|Socket errors" <<<"$output"
  requests=$(grep -oE '^ *[0-9]+ requests in' <<<"$output" | grep -oE '[0-9]+')
  last_cpu_us=$(awk -v t=$((after - before)) -v n="$requests" -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "%.1f", t * 1e6 / hz / n }')
  echo "Server CPU per request: $last_cpu_us us"
}
run "static: GET /health" "$base/health"
health_cpu_us=$last_cpu_us
health_rps=$(grep -oE 'Requests/sec: *[0-9.]+' <<<"$last_output" | grep -oE '[0-9.]+$')
run "select 100 rows" -H "apikey: $key" -H "Authorization: Bearer $token" \
  "$base/rest/v1/passwords?select=*&uid=eq.$uid"
select_cpu_us=$last_cpu_us
run "insert one row" -s "$data/insert.lua" -H "apikey: $key" -H "Authorization: Bearer $token" \
  "$base/rest/v1/passwords"
insert_cpu_us=$last_cpu_us

# The references: the same statements through the SQLite C API alone, same sync setting.
raw="$root/build/ci/bench/bench_sqlite_raw"
if [ -x "$raw" ] && [ ${#database[@]} -eq 0 ]; then
  raw_lines=$("$raw" 2000)
  echo "$raw_lines"
  raw_cpu() { grep "$1" <<<"$raw_lines" | grep -oE '[0-9.]+ us CPU' | grep -oE '^[0-9.]+'; }
  awk -v s="$select_cpu_us" -v r="$(raw_cpu select)" 'BEGIN { printf "Select CPU vs raw SQLite: %.2fx\n", s / r }'
  awk -v s="$insert_cpu_us" -v r="$(raw_cpu insert)" 'BEGIN { printf "Insert CPU vs raw SQLite: %.2fx\n", s / r }'
fi

# The static reference outside: nginx with as many workers as the server has threads,
# answering the same bytes at /health (NGINX=path/to/nginx, or one on the PATH; Debian's
# nginx-light also runs unpacked with `dpkg-deb -x`, no install needed).
nginx="${NGINX:-$(command -v nginx || true)}"
if [ -n "$nginx" ]; then
  mkdir -p "$data/nginx/logs"
  nginx_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  body=$(curl -fsS "$base/health")
  cat >"$data/nginx/nginx.conf" <<NGINX
worker_processes 2;
pid $data/nginx/nginx.pid;
error_log $data/nginx/logs/error.log;
events { worker_connections 1024; }
http {
  access_log off;
  server_tokens off;
  keepalive_requests 1000000;
  client_body_temp_path $data/nginx/body;
  proxy_temp_path $data/nginx/proxy;
  fastcgi_temp_path $data/nginx/fastcgi;
  uwsgi_temp_path $data/nginx/uwsgi;
  scgi_temp_path $data/nginx/scgi;
  server {
    listen 127.0.0.1:$nginx_port;
    location = /health { default_type "application/json; charset=utf-8"; return 200 '$body'; }
  }
}
NGINX
  "$nginx" -p "$data/nginx" -c "$data/nginx/nginx.conf" -g 'daemon off;' &
  nginx_pid=$!
  for _ in $(seq 50); do curl -fsS "http://127.0.0.1:$nginx_port/health" >/dev/null 2>&1 && break; sleep 0.1; done
  measured_pids() { echo "$nginx_pid"; pgrep -P "$nginx_pid"; }
  run "nginx: the same /health" "http://127.0.0.1:$nginx_port/health"
  nginx_rps=$(grep -oE 'Requests/sec: *[0-9.]+' <<<"$last_output" | grep -oE '[0-9.]+$')
  kill "$nginx_pid"; wait "$nginx_pid" 2>/dev/null || true
  awk -v a="$health_rps" -v b="$nginx_rps" -v c="$health_cpu_us" -v d="$last_cpu_us" \
    'BEGIN { printf "/health vs nginx: %.2fx its throughput, %.2fx its CPU per request\n", a / b, c / d }'
else
  echo "(no nginx: set NGINX=path/to/nginx for the static reference)"
fi
