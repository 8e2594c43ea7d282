#!/usr/bin/env bash
# Throughput of solvane-server: QuickCheck answers per second under wrk on
# loopback, next to nginx serving a static file of the same size (a copy of
# the very answer) in the same run, and the ratio of the two.
#
#   bench/server_throughput.sh            # 10 s per target, 2 wrk threads, 32 connections
#   DURATION=5 CONNECTIONS=64 bench/server_throughput.sh
#
# Builds the Release server with the "bench" preset (build/bench). Every file
# of the run (database, nginx prefix, logs) lives in a temporary folder that
# is removed at the end; both servers run in the foreground of this script
# and are stopped by their process ids.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
duration="${DURATION:-10}"
connections="${CONNECTIONS:-32}"
wrk_threads="${WRK_THREADS:-2}"
server_threads="${SERVER_THREADS:-64}"
build="$root/build/bench"

for tool in wrk nginx cmake; do
  command -v "$tool" >/dev/null || { echo "server_throughput: $tool is missing" >&2; exit 1; }
done

cd "$root"
cmake --preset bench >/dev/null
cmake --build --preset bench --target solvane-server >/dev/null
server_exe="$build/server/solvane-server"

work="$(mktemp -d)"
server_pid=""
nginx_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  [ -n "$nginx_pid" ] && kill -QUIT "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

wait_for() {  # wait_for FILE: up to 10 s
  for _ in $(seq 100); do [ -s "$1" ] && return 0; sleep 0.1; done
  echo "server_throughput: $1 did not appear" >&2
  return 1
}

port_is_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# --- solvane-server with the sample catalogue ---------------------------
"$server_exe" --db "$work/records.sqlite" --port 0 --threads "$server_threads" \
  --catalogue server/sample/catalogue.xml --files server/sample/files \
  --ready-file "$work/ready" >"$work/server.log" 2>&1 &
server_pid=$!
wait_for "$work/ready"
server_port="$(sed -n 's/^http=//p' "$work/ready")"
quickcheck_url="http://127.0.0.1:$server_port/Solvane/ZVSVWebservice.asmx/QuickCheck"

# One answer, kept as the static file nginx serves.
mkdir -p "$work/nginx/html" "$work/nginx/tmp"
SAVE_ANSWER="$work/nginx/html/answer.xml" wrk -t1 -c1 -d1s -s bench/quickcheck.lua "$quickcheck_url" >/dev/null
answer_bytes="$(wc -c <"$work/nginx/html/answer.xml")"
grep -q 'MaxUpdateableProductVersionExistingOnServer&gt;6.3.0' "$work/nginx/html/answer.xml" ||
  { echo "server_throughput: unexpected answer: $(cat "$work/nginx/html/answer.xml")" >&2; exit 1; }

# --- nginx on another loopback port --------------------------------------
nginx_port=""
for _ in $(seq 50); do
  candidate=$((20000 + RANDOM % 20000))
  if [ "$candidate" != "$server_port" ] && port_is_free "$candidate"; then nginx_port="$candidate"; break; fi
done
[ -n "$nginx_port" ] || { echo "server_throughput: no free port for nginx" >&2; exit 1; }
sed "s/@PORT@/$nginx_port/" bench/nginx-bench.conf >"$work/nginx/nginx.conf"
chmod -R a+rX "$work"  # nginx workers may run as another user
nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" -e "$work/nginx/error.log" &
nginx_pid=$!
for _ in $(seq 100); do ! port_is_free "$nginx_port" && break; sleep 0.1; done
static_url="http://127.0.0.1:$nginx_port/answer.xml"
static_bytes="$(curl -s "$static_url" | wc -c)"
[ "$static_bytes" = "$answer_bytes" ] ||
  { echo "server_throughput: nginx serves $static_bytes bytes, expected $answer_bytes" >&2; exit 1; }

# --- the runs --------------------------------------------------------------
run_wrk() {  # run_wrk NAME URL [wrk options]: prints the summary, sets $rate
  local name="$1" url="$2"
  shift 2
  local out
  out="$(wrk -t"$wrk_threads" -c"$connections" -d"${duration}s" --latency "$@" "$url")"
  echo "== $name ($url)"
  grep -E 'Latency  |50%|99%|Requests/sec|Non-2xx|Socket errors' <<<"$out" | sed 's/^/   /'
  if grep -q 'Non-2xx' <<<"$out"; then
    echo "server_throughput: $name answered with errors" >&2
    exit 1
  fi
  rate="$(awk '/^Requests\/sec:/ { print $2 }' <<<"$out")"
}

echo "answer size: $answer_bytes bytes; wrk: $wrk_threads threads, $connections connections, ${duration} s each; $(nproc) CPUs"
run_wrk "solvane-server QuickCheck" "$quickcheck_url" -s bench/quickcheck.lua
quickcheck_rate="$rate"
run_wrk "nginx static file" "$static_url"
static_rate="$rate"

kill "$server_pid" && wait "$server_pid" || true
server_pid=""
stored="$("$server_exe" --dump --db "$work/records.sqlite" --format tsv --field ProgramName | wc -l)"

echo
printf 'QuickCheck answers/s:   %10.0f   (target >= 20000)\n' "$quickcheck_rate"
printf 'nginx static file /s:   %10.0f\n' "$static_rate"
printf 'ratio QuickCheck/nginx: %10.2f\n' "$(awk -v a="$quickcheck_rate" -v b="$static_rate" 'BEGIN { print a / b }')"
echo "QuickCheck requests stored in the database: $stored"
