#!/usr/bin/env bash
# Wall time and peak memory of a silent check run of ZVSolvane.exe, from
# process start to exit code, next to zv_minimal_post.exe making the same
# single WinInet POST to the same local solvane-server; prints both medians
# and their ratio for each (goals: time <= 1.10, memory <= 1.20).
#
#   bench/silent_run.sh                      # 10 runs each
#   RUNS=20 bench/silent_run.sh
#   WIN_BUILD=build/h-perf-win bench/silent_run.sh      # another configured Windows build
#   CLIENT_EXE=/tmp/tree/build/win/ZVSolvane.exe bench/silent_run.sh  # a client built elsewhere
#   SERVER_EXE=build/bench/server/solvane-server bench/silent_run.sh   # a service built elsewhere
#
# The service is the Release build of the "bench" preset with the sample
# catalogue, on loopback. The client finds it through DebugUrl_v2 in the
# project's Wine prefix; the value it had before is put back at the end.
# The request body the baseline sends is the one the client sent: one run of
# the client against a small recorder captures it (path and body as on the
# wire). Both programs run once unmeasured, then alternately (the order flips
# every round), each under a warm persistent wineserver with the prefix's
# null graphics driver. Wine's output goes into files: its helper processes
# keep pipes open past the program's end.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${RUNS:-10}"
win_build="${WIN_BUILD:-$root/build/windows}"
cd "$root"

for tool in wine wineserver cmake /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "silent_run: $tool is missing" >&2; exit 1; }
done

if [ -n "${SERVER_EXE:-}" ]; then
  server_exe="$SERVER_EXE"  # an optimised solvane-server built elsewhere
else
  cmake --preset bench >/dev/null
  cmake --build --preset bench --target solvane-server >/dev/null
  server_exe="$root/build/bench/server/solvane-server"
fi
[ -f "$win_build/build.ninja" ] || cmake --preset windows >/dev/null
cmake --build "$win_build" --target ZVSolvane zv_minimal_post zv_peak_memory >/dev/null
client_exe="${CLIENT_EXE:-$win_build/ZVSolvane.exe}"
minimal_exe="$win_build/zv_minimal_post.exe"
peak_exe="$win_build/zv_peak_memory.exe"

source scripts/wine-env
wineserver -p 2>/dev/null || true

work="$(mktemp -d)"
server_pid=""
recorder_pid=""
client_key='HKCU\Software\Zarvo\Zarvo Solvane'
previous_url=""
had_url=0

winerun() {  # winerun OUT PROGRAM ARGS...: runs a Wine program, output into OUT; returns its exit code
  local out="$1"
  shift
  wine "$@" >"$out" 2>&1 </dev/null
}

set_url() {
  winerun "$work/reg.out" reg add "$client_key" /v DebugUrl_v2 /t REG_SZ /d "$1" /f /reg:64 ||
    { echo "silent_run: cannot set DebugUrl_v2" >&2; exit 1; }
}

cleanup() {
  if [ "$had_url" = 1 ]; then
    winerun "$work/reg.out" reg add "$client_key" /v DebugUrl_v2 /t REG_SZ /d "$previous_url" /f /reg:64 || true
  else
    winerun "$work/reg.out" reg delete "$client_key" /v DebugUrl_v2 /f /reg:64 || true
  fi
  [ -n "$recorder_pid" ] && kill "$recorder_pid" 2>/dev/null && wait "$recorder_pid" 2>/dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

wait_for() {  # wait_for FILE: up to 10 s
  for _ in $(seq 100); do [ -s "$1" ] && return 0; sleep 0.1; done
  echo "silent_run: $1 did not appear" >&2
  exit 1
}

# The value DebugUrl_v2 has now, to put back at the end.
if winerun "$work/reg.out" reg query "$client_key" /v DebugUrl_v2 /reg:64; then
  line="$(tr -d '\r' <"$work/reg.out" | grep 'DebugUrl_v2' | head -n1)"
  previous_url="$(sed -E 's/^[[:space:]]*DebugUrl_v2[[:space:]]+REG_SZ[[:space:]]*//' <<<"$line")"
  had_url=1
fi

winerun "$work/reg.out" reg query 'HKCU\Software\Wine\Drivers' /v Graphics || true
driver="$(tr -d '\r' <"$work/reg.out" | sed -nE 's/^[[:space:]]*Graphics[[:space:]]+REG_SZ[[:space:]]*//p')"
[ "$driver" = null ] || { echo "silent_run: the prefix's graphics driver is '${driver:-default}', not null" >&2; exit 1; }

# --- the request the client sends ---------------------------------------
# Answers every POST with 503 and keeps the first QuickCheck's path and body.
/usr/bin/python3 - "$work" <<'PY' &
import http.server, os, sys
work = sys.argv[1]
class Recorder(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if self.path.endswith("/QuickCheck") and not os.path.exists(os.path.join(work, "body")):
            with open(os.path.join(work, "body"), "wb") as f:
                f.write(body)
            with open(os.path.join(work, "path"), "w") as f:
                f.write(self.path)
        self.send_response(503)
        self.send_header("Content-Length", "0")
        self.end_headers()
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Recorder)
with open(os.path.join(work, "recorder.port.tmp"), "w") as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(work, "recorder.port.tmp"), os.path.join(work, "recorder.port"))
server.serve_forever()
PY
recorder_pid=$!
wait_for "$work/recorder.port"

client_args=(-ProgramName 'Photo Tool' -ProgramVersion 6.2.1 -Language 1033 -InstalledLocation 'C:\Tools\Photo'
  -UpdateCheckSilent -QuickCheck)
set_url "http://127.0.0.1:$(cat "$work/recorder.port")/Solvane/"
winerun "$work/client.out" "$client_exe" "${client_args[@]}" || true
kill "$recorder_pid" 2>/dev/null && wait "$recorder_pid" 2>/dev/null || true
recorder_pid=""
[ -s "$work/body" ] || { echo "silent_run: the client sent no QuickCheck" >&2; exit 1; }
win_body="$(winepath -w "$work/body" 2>/dev/null | tr -d '\r')"

# --- the service --------------------------------------------------------
"$server_exe" --db "$work/records.sqlite" --port 0 --ready-file "$work/ready" \
  --catalogue server/sample/catalogue.xml --files server/sample/files >"$work/server.log" 2>&1 &
server_pid=$!
wait_for "$work/ready"
port="$(sed -n 's/^http=//p' "$work/ready")"
set_url "http://127.0.0.1:$port/Solvane/"
post_url="http://127.0.0.1:$port$(cat "$work/path")"

echo "service:   $server_exe (Release), port $port"
echo "client:    $client_exe ${client_args[*]}"
echo "baseline:  $minimal_exe $post_url <the client's body, $(stat -c %s "$work/body") bytes>"
echo "wine:      $(wine --version), graphics driver $driver, persistent wineserver"

# --- measuring ----------------------------------------------------------
# time_run OUT NAME PROGRAM ARGS...: appends "microseconds exitcode" to $work/NAME.
time_run() {
  local out="$1" name="$2" start end rc=0
  shift 2
  start="${EPOCHREALTIME//[.,]/}"
  winerun "$out" "$@" || rc=$?
  end="${EPOCHREALTIME//[.,]/}"
  echo "$((end - start)) $rc" >>"$work/$name"
}

client() { time_run "$work/client.out" "$1" "$client_exe" "${client_args[@]}"; }
minimal() { time_run "$work/minimal.out" "$1" "$minimal_exe" "$post_url" "$win_body"; }

client warmup
minimal warmup
for i in $(seq "$runs"); do
  if [ $((i % 2)) = 1 ]; then
    client client.times
    minimal minimal.times
  else
    minimal minimal.times
    client client.times
  fi
done

codes() { cut -d' ' -f2 "$work/$1" | sort -n | uniq -c | awk '{printf "%s%s x%s", sep, $2, $1; sep=", "}'; }
median_ms() { cut -d' ' -f1 "$work/$1" | sort -n | awk '{v[NR]=$1} END {m = NR % 2 ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2; printf "%.1f", m / 1000}'; }
samples_ms() { cut -d' ' -f1 "$work/$1" | awk '{printf "%s%.0f", sep, $1 / 1000; sep=" "}'; }

echo "warm-up:   $(awk '{printf "%s%s %.0f ms (exit %s)", sep, NR == 1 ? "client" : "baseline", $1 / 1000, $2; sep=", "}' \
  "$work/warmup")"
echo "client   ms: $(samples_ms client.times)   exit codes: $(codes client.times)"
echo "baseline ms: $(samples_ms minimal.times)   exit codes: $(codes minimal.times)"
client_median="$(median_ms client.times)"
minimal_median="$(median_ms minimal.times)"
ratio="$(awk -v c="$client_median" -v m="$minimal_median" 'BEGIN {printf "%.2f", c / m}')"
echo "median of $runs: client $client_median ms, baseline $minimal_median ms, ratio $ratio (goal 1.10)"

# --- peak memory ----------------------------------------------------------
# zv_peak_memory.exe starts the program and reads its peak working set
# (GetProcessMemoryInfo) while it runs; the same rounds, the same alternation.
peak_run() {  # peak_run NAME PROGRAM ARGS...: appends the peak in bytes to $work/NAME
  local name="$1" program
  shift
  program="$(winepath -w "$1" 2>/dev/null | tr -d '\r')"
  shift
  winerun "$work/peak.out" "$peak_exe" "$program" "$@" || { cat "$work/peak.out" >&2; exit 1; }
  tr -d '\r' <"$work/peak.out" | sed -n 's/^peak_working_set_bytes //p' >>"$work/$name"
}
for i in $(seq "$runs"); do
  if [ $((i % 2)) = 1 ]; then
    peak_run client.peaks "$client_exe" "${client_args[@]}"
    peak_run minimal.peaks "$minimal_exe" "$post_url" "$win_body"
  else
    peak_run minimal.peaks "$minimal_exe" "$post_url" "$win_body"
    peak_run client.peaks "$client_exe" "${client_args[@]}"
  fi
done
median_kib() { sort -n "$work/$1" | awk '{v[NR]=$1} END {m = NR % 2 ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2; printf "%.0f", m / 1024}'; }
client_peak="$(median_kib client.peaks)"
minimal_peak="$(median_kib minimal.peaks)"
peak_ratio="$(awk -v c="$client_peak" -v m="$minimal_peak" 'BEGIN {printf "%.2f", c / m}')"
echo "peak working set, median of $runs: client $client_peak KiB, baseline $minimal_peak KiB, ratio $peak_ratio (goal 1.20)"

if cut -d' ' -f2 "$work/minimal.times" | grep -qv '^0$'; then
  echo "silent_run: the baseline did not get a 200 every time" >&2
  exit 1
fi
if cut -d' ' -f2 "$work/client.times" | grep -qv '^[0246]$'; then
  echo "silent_run: a client run failed (exit code not 0, 2, 4 or 6)" >&2
  exit 1
fi
