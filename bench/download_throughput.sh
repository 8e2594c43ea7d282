#!/usr/bin/env bash
# Time of downloading one 100 MiB file through the client's download path
# (DownloadFile in zv_download_bench.exe under Wine: URLDownloadToFileW into a
# temporary file, then the move into place) next to curl fetching the same
# file from the same local solvane-server into a file; prints the medians and
# the ratio curl time / client time (goal: at least 0.9). A third column, the
# bare service (URLDownloadToFileW alone, no callback, no temporary file),
# tells the client's own cost from the service's.
#
#   bench/download_throughput.sh                 # 5 rounds
#   RUNS=9 bench/download_throughput.sh
#   SIZE_MIB=20 bench/download_throughput.sh
#   WIN_BUILD=build/windows-other bench/download_throughput.sh   # another configured Windows build
#   BENCH_BUILD=build/bench-other bench/download_throughput.sh   # another optimised native build
#
# Both sides are timed around the transfer only: the client by the bench
# program itself (QueryPerformanceCounter around DownloadFile, so Wine's
# process start is left out), curl by its own time_total. The file comes from
# the service's page-cached --files folder on loopback; both write into a
# folder of the same temporary directory. One unmeasured run each first, then
# rounds of all three (the order rotates every round).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${RUNS:-5}"
size_mib="${SIZE_MIB:-100}"
win_build="${WIN_BUILD:-$root/build/windows}"
bench_build="${BENCH_BUILD:-$root/build/bench}"
cd "$root"

for tool in wine wineserver winepath cmake curl; do
  command -v "$tool" >/dev/null || { echo "download_throughput: $tool is missing" >&2; exit 1; }
done

[ -f "$bench_build/build.ninja" ] || cmake --preset bench -B "$bench_build" >/dev/null
cmake --build "$bench_build" --target solvane-server >/dev/null
server_exe="$bench_build/server/solvane-server"
[ -f "$win_build/build.ninja" ] || cmake --preset windows -B "$win_build" >/dev/null
cmake --build "$win_build" --target zv_download_bench >/dev/null
client_exe="$win_build/zv_download_bench.exe"

source scripts/wine-env
wineserver -p 2>/dev/null || true

work="$(mktemp -d)"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/files" "$work/client" "$work/curl"
bytes=$((size_mib * 1024 * 1024))
head -c "$bytes" /dev/urandom >"$work/files/big.bin"

"$server_exe" --db "$work/records.sqlite" --port 0 --ready-file "$work/ready" --files "$work/files" \
  >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do [ -s "$work/ready" ] && break; sleep 0.1; done
[ -s "$work/ready" ] || { echo "download_throughput: the service did not start" >&2; cat "$work/server.log" >&2; exit 1; }
port="$(sed -n 's/^http=//p' "$work/ready")"
url="http://127.0.0.1:$port/Solvane/big.bin"
win_folder="$(winepath -w "$work/client/" 2>/dev/null | tr -d '\r')"
[[ "$win_folder" == *\\ ]] || win_folder="$win_folder\\"

echo "service:  $server_exe (Release), $url, $size_mib MiB"
echo "client:   $client_exe client (DownloadFile into $win_folder); service: the same with the bare URLDownloadToFileW"
echo "baseline: curl $(curl --version | head -n1 | cut -d' ' -f2) -o <file>"
echo "wine:     $(wine --version), persistent wineserver"

# bench MODE NAME: one run of zv_download_bench.exe in MODE (client or
# service), its milliseconds appended to $work/NAME.
bench() {
  local rc=0
  wine "$client_exe" "$1" "$url" "$win_folder" big.bin 1 "$bytes" >"$work/bench.out" 2>&1 </dev/null || rc=$?
  if [ "$rc" != 0 ] || ! tr -d '\r' <"$work/bench.out" | grep -q '^run 1 [0-9.]* ms$'; then
    echo "download_throughput: the $1 run failed (exit $rc):" >&2
    tr -d '\r' <"$work/bench.out" >&2
    exit 1
  fi
  tr -d '\r' <"$work/bench.out" | sed -n 's/^run 1 \([0-9.]*\) ms$/\1/p' >>"$work/$2"
}
client() { bench client "$1"; }
service() { bench service "$1"; }

# baseline NAME: one curl download into a file, its milliseconds appended to $work/NAME.
baseline() {
  rm -f "$work/curl/big.bin"
  local seconds
  seconds="$(curl -sS --fail -o "$work/curl/big.bin" -w '%{time_total}' "$url")"
  [ "$(stat -c %s "$work/curl/big.bin")" = "$bytes" ] || { echo "download_throughput: curl got a short file" >&2; exit 1; }
  awk -v s="$seconds" 'BEGIN {printf "%.1f\n", s * 1000}' >>"$work/$1"
}

client warmup
service warmup
baseline warmup
for i in $(seq "$runs"); do
  case $((i % 3)) in
    1) client client.times; service service.times; baseline curl.times ;;
    2) service service.times; baseline curl.times; client client.times ;;
    0) baseline curl.times; client client.times; service service.times ;;
  esac
done
rm -f "$work/curl/big.bin"

median() { sort -n "$work/$1" | awk '{v[NR]=$1} END {m = NR % 2 ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2; printf "%.1f", m}'; }
samples() { awk '{printf "%s%.0f", sep, $1; sep=" "}' "$work/$1"; }

echo "warm-up:  client $(sed -n 1p "$work/warmup") ms, service $(sed -n 2p "$work/warmup") ms, curl $(sed -n 3p "$work/warmup") ms"
echo "client  ms: $(samples client.times)"
echo "service ms: $(samples service.times)"
echo "curl    ms: $(samples curl.times)"
client_median="$(median client.times)"
service_median="$(median service.times)"
curl_median="$(median curl.times)"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
rate() { awk -v ms="$1" -v mib="$size_mib" 'BEGIN {printf "%.0f MiB/s", mib / (ms / 1000)}'; }
echo "median of $runs: client $client_median ms ($(rate "$client_median")), bare service $service_median ms" \
  "($(rate "$service_median")), curl $curl_median ms ($(rate "$curl_median"))"
echo "ratio curl/client $(ratio "$curl_median" "$client_median") (goal 0.9); service/client" \
  "$(ratio "$service_median" "$client_median") (the client's own cost)"
