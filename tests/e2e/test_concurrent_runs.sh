#!/usr/bin/env bash
# Runs of one product that start together share one log file (same name,
# same second) and one registry key: every run ends with its own code, every
# line of every run is in the log whole, and the stored result is whole. A run
# killed in the middle of its check keeps every line it logged before.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/service.sh"

start_service main --catalogue "$e2e_root/tests/e2e/catalogue.xml"
start_service silent --catalogue "$e2e_root/tests/e2e/catalogue.xml" --fault "ZVSVWebservice.asmx/QuickCheck=delay:600000"
client_key='HKCU\Software\Zarvo\Zarvo Solvane'
reg_add "$client_key" DebugUrl_v2 REG_SZ "http://127.0.0.1:$main_http/Solvane/"
# Kills the client's Windows processes hard (not this script, whose own
# command line names the client too).
kill_clients() { pgrep -f '[A-Z]:.*ZVSolvane\.exe' | grep -vx "$$" | xargs -r kill -9 2>/dev/null; }
cleanup_concurrent() {
  kill_clients
  wine_out reg delete "$client_key" /v DebugUrl_v2 /f /reg:64 >/dev/null
  reg_delete_key "$client_key\\Photo Tool"
  stop_services
}
trap cleanup_concurrent EXIT
logs="$(log_dir)"
rm -f "$logs"/*_"Photo Tool".log
stamp='[0-9]{2}\.[0-9]{2}\.[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}:[0-9]{3} (AUD|INF|WAR|ERR): ZVSV:\[08[0-9a-f]+\] '

# --- Eight runs at once ------------------------------------------------------
product=(-ProgramName 'Photo Tool' -DisplayName 'Photo Tool' -ProgramVersion 6.2.1 -Language 1033
  -InstalledLocation 'C:\Tools\E2E' -QuickCheck -UpdateCheckSilent -WriteCheckResultToReg)
runs=()
for i in $(seq 1 8); do
  run_solvane "${product[@]}" >"$service_dir/code.$i" &
  runs+=($!)
done
wait "${runs[@]}"
codes="$(cat "$service_dir"/code.* | sort | uniq -c | awk '{ print $1 "x" $2 }' | tr '\n' ' ')"
check "every run ends with 2 (got $codes)" test "$codes" = "8x2 "
all="$(cat "$logs"/*_"Photo Tool".log | tr -d '\r')"
echo "log files of the eight runs: $(ls "$logs"/*_"Photo Tool".log | wc -l)"
starts="$(grep -ac 'Solvane v9.3.4 started' <<<"$all")"
ends="$(grep -ac 'ExitCode 2$' <<<"$all")"
check "all eight runs wrote their start line (got $starts)" test "$starts" = 8
check "all eight runs wrote their last line (got $ends)" test "$ends" = 8
check "no line holds a piece of another (no second line prefix inside a line)" \
  bash -c '[ -n "$1" ] && ! grep -Eq ".$2" <<<"$1"' _ "$all" "$stamp"
check "the stored result is whole: UpdateResult 1" \
  test "$(reg_value "$client_key\\Photo Tool\\6.2.1" UpdateResult)" = 0x1
text="$(reg_value "$client_key\\Photo Tool\\6.2.1" UpdateResultString)"
check "the stored result is whole: the update text (got \"$text\")" \
  test "$text" = "A more up-to-date program version is available. Would you like to install it now?"

# --- A run killed in the middle of its check -----------------------------------
rm -f "$logs"/*_"Photo Tool".log
reg_add "$client_key" DebugUrl_v2 REG_SZ "http://127.0.0.1:$silent_http/Solvane/"
run_solvane "${product[@]}" >/dev/null &
killed=$!
for _ in $(seq 1 100); do
  grep -qa "url to Webserver" "$logs"/*_"Photo Tool".log 2>/dev/null && break
  sleep 0.1
done
kill_clients
wait "$killed"
log="$(ls -t "$logs"/*_"Photo Tool".log 2>/dev/null | head -n1)"
check "the killed run's log holds every line up to the post" \
  bash -c '[ -s "$1" ] && grep -qa "Solvane v9.3.4 started" "$1" && grep -qa "QuickCheck.xml fertig" "$1" && grep -qa "url to Webserver" "$1"' _ "$log"
check "the killed run's last line is whole" bash -c 'tail -c 2 "$1" | od -An -c | grep -q "\\\\r  *\\\\n"' _ "$log"

finish
