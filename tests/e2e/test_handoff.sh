#!/usr/bin/env bash
# The hand-off of the real program under Wine: the worker downloaded from
# solvane-server (or left from an earlier run), checked against the pinned
# test publisher, started with the product's description, and the client
# ending with the worker's exit code. The worker is tools/zvworker.cpp, signed
# during the build (workers.sh).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/service.sh"

source "$(dirname "${BASH_SOURCE[0]}")/workers.sh"
start_service main --catalogue "$worker_catalogue" --files "$worker_files"

client_key='HKCU\Software\Zarvo\Zarvo Solvane'
reg_add "$client_key" DebugUrl_v2 REG_SZ "http://127.0.0.1:$main_http/Solvane/"
products=("Hand Tool" "Quick Tool" "Reuse Tool" "Missing Tool" "No Worker Tool" "Other Key Tool" "Tampered Tool"
  "Fallback Tool" "Bad Url Tool" "Unresolved Tool")
temp="$(wine_temp_dir)"
work_root="$temp/ZV Software/ZV Solvane"
cleanup_handoff() {
  wine_out reg delete "$client_key" /v DebugUrl_v2 /f /reg:64 >/dev/null
  for product in "${products[@]}"; do
    reg_delete_key "$client_key\\$product"
    rm -rf "$work_root/$product "*
  done
  stop_services
}
trap cleanup_handoff EXIT
for product in "${products[@]}"; do rm -rf "$work_root/$product "*; done

logs="$(log_dir)"

# solvane PRODUCT VERSION ARGS...: one run; sets code and log (the run's log file).
solvane() {
  local product="$1" version="$2"
  shift 2
  rm -f "$report" "$logs"/*_"$product".log
  # A complete description (no product detection); the caller's options come later and win.
  code="$(run_solvane -ProgramName "$product" -DisplayName "$product" -ProgramVersion "$version" -Language 1033 \
    -InstalledLocation 'C:\Tools\E2E' "$@")"
  log="$(ls -t "$logs"/*_"$product".log 2>/dev/null | head -n1)"
}
# The log is written in the system's code page: "´" is one byte there.
logged() { grep -qaF -- "$(iconv -f UTF-8 -t CP1252 <<<"$1")" "$log"; }
# Absent from a log that exists: a missing log proves nothing.
not_logged() { [ -s "$log" ] && ! logged "$1"; }
not() { ! "$@"; }

signed='{base}signed/ZVSolvaneWorker.exe'
# 1. A silent update whose result goes to the registry, worker offered.
offer "$signed" '{base}adviewer/ZVAdViewer.exe'
ZV_WORKER_EXIT=42 solvane "Hand Tool" 2.1.0 -UpdateSilent -WriteCheckResultToReg -Keep1 Keep2 -DisplayName 'Hand Tool Deluxe' \
  -InstallDate 20240131 -InstalledLocation 'C:\Tools\Hand\\' -FileList 'a.dll;b.dll' -Language 1031 -AffiliateId aff7 \
  -WindowCaption 'Hand Suite'
check "registry-result run: the client ends with the worker's exit code 42 (got $code)" test "$code" = 42
check "registry-result run: \"exitCodeApplication 42\" logged" logged "exitCodeApplication 42"
check "registry-result run: the worker was started" worker_started
expected_args="$(printf '%s\n' UpdateSilent WriteCheckResultToReg Keep1 Keep2 \
  -ProgramName "Hand Tool" -DisplayName "Hand Tool Deluxe" -ProgramVersion 2.1.0 -InstallDate 20240131 \
  -InstalledLocation 'C:\Tools\Hand\' -FileList 'a.dll;b.dll;' -Language 1031 -AffiliateId aff7)"
got_args="$(worker_args)"
first_args="$(head -n "$(wc -l <<<"$expected_args")" <<<"$got_args")"
check "registry-result run: the worker receives the pass-through words and the pieces in order" \
  test "$first_args" = "$expected_args"
[ "$first_args" = "$expected_args" ] || printf 'expected:\n%s\ngot:\n%s\n' "$expected_args" "$got_args"
window_rec="$(awk 'prev == "-WindowRec" { print; exit } { prev = $0 }' <<<"$got_args")"
check "registry-result run: -WindowRec is two integers (got \"$window_rec\")" \
  bash -c '[[ "$1" =~ ^-?[0-9]+\ -?[0-9]+$ ]]' _ "$window_rec"
check "registry-result run: -WindowCaption last" test "$(tail -n 2 <<<"$got_args" | tr '\n' '|')" = "-WindowCaption|Hand Suite|"
check "registry-result run: the worker file is in the product's work folder" test -f "$work_root/Hand Tool 2/ZVSolvaneWorker.exe"
check "registry-result run: the ad viewer is there too" test -f "$work_root/Hand Tool 2/ZVAdViewer.exe"
[ -f "$work_root/Hand Tool 2/ZVAdViewer.exe" ] || grep -a "Download\|download" "$log"
check "registry-result run: no temporary download left" bash -c '[ -d "$1" ] && ! ls "$1"/*.part 2>/dev/null | grep -q .' _ "$work_root/Hand Tool 2"

# 2. The worker reports another running instance (-1) in a registry-result run.
ZV_WORKER_EXIT=-1 solvane "Hand Tool" 2.1.0 -UpdateSilent -WriteCheckResultToReg -Language 1031 -WindowCaption 'Hand Suite'
check "other instance: the client ends with -1 (got $code)" test "$code" = -1
check "other instance: UpdateResult 0" test "$(reg_value "$client_key\\Hand Tool\\2.1.0" UpdateResult)" = 0x0
text="$(reg_value "$client_key\\Hand Tool\\2.1.0" UpdateResultString)"
# reg.exe prints in the console's code page: the umlaut is left out of the comparison.
check "other instance: the German text names the caller's caption (got \"$text\")" \
  bash -c '[[ "$1" == "Es l"*"uft bereits eine Instance des Hand Suite." ]]' _ "$text"
ZV_WORKER_EXIT=-1 solvane "Hand Tool" 2.1.0 -UpdateSilent -HideUpdateCheckResult
check "no registry result asked: -1 is handed on all the same (got $code)" test "$code" = -1
check "no registry result asked: nothing stored" not reg_has "$client_key\\Hand Tool\\2.1.0" UpdateResultString

# 3. Without a wait flag the worker is started and the client ends with 0 at once.
ZV_WORKER_EXIT=42 ZV_WORKER_SLEEP_MS=4000 solvane "Hand Tool" 2.1.0 -UpdateSilent
check "no wait flag: the client ends with 0 (got $code)" test "$code" = 0
check "no wait flag: \"exitCodeApplication 0\" logged" logged "exitCodeApplication 0"
sleep 0.5
check "no wait flag: the worker was started" worker_started

# 3b. A worker file locked by the running worker: 12 (no download), then 19 → 1.
if ls "$work_root/Hand Tool 2/ZVSolvaneWorker.exe" >/dev/null 2>&1 && pgrep -f ZVSolvaneWorker.exe >/dev/null; then
  solvane "Hand Tool" 2.1.0 -UpdateSilent
  if logged "Can´t delete"; then
    check "locked worker: \"Can´t delete\" logged and the run ends with 1 (got $code)" test "$code" = 1
    check "locked worker: no download attempted" not_logged "Downloading from: '$(printf 'http://127.0.0.1:%s/Solvane/signed' "$main_http")"
  else
    echo "note: this Wine lets a running program's file be replaced; the locked-worker row is covered by the unit tests"
  fi
fi
sleep 4

# 4. A stub run passes IsStubExe twice: as a word and as a piece.
solvane "Hand Tool" 2.1.0 -IsStubExe -UpdateSilent
got_args="$(worker_args)"
check "stub run: IsStubExe as a pass-through word" grep -qx IsStubExe <<<"$got_args"
check "stub run: and as -IsStubExe" grep -qx -- -IsStubExe <<<"$got_args"

# 5. No worker offered and none left: result 7.
offer ""
solvane "No Worker Tool" 1.0.0 -UpdateSilent
check "no worker: exit 1 (got $code)" test "$code" = 1
check "no worker: \"No Solvaner available.\"" logged "No Solvaner available."
check "no worker: state 18" logged "SERVER_ERROR_OCCURRED"

# 6. A new worker that cannot be downloaded: state 2, then 19 (exit 1).
offer '{base}missing/ZVSolvaneWorker.exe'
solvane "Missing Tool" 1.0.0 -UpdateSilent
check "worker not downloadable: exit 1 (got $code)" test "$code" = 1
check "worker not downloadable: \"Can´t download\" logged" logged "Can´t download"
check "worker not downloadable: state 19" logged "PLEASE_CONTACT_SUPPORT"
check "worker not downloadable: nothing under the worker's name" test ! -e "$work_root/Missing Tool 1/ZVSolvaneWorker.exe"

# 7. An update found by a quick check whose worker cannot be downloaded: 6, then 8 (exit 9).
solvane "Quick Tool" 2.1.0 -QuickCheck -UpdateSilent
check "quick-check update, worker not downloadable: exit 9 (got $code)" test "$code" = 9
check "quick-check update: state 8" logged "Update failed!"

# 8. A worker from an earlier run is reused (result 6).
offer "$signed"
solvane "Reuse Tool" 1.0.0 -UpdateSilent -WriteCheckResultToReg
check "first run downloads the worker (exit 0, got $code)" test "$code" = 0
offer ""
solvane "Reuse Tool" 1.5.0 -UpdateSilent -WriteCheckResultToReg
check "second run reuses it: \"Use old SolvaneWorker.\"" logged "Use old SolvaneWorker."
check "second run reuses it: the worker was started" worker_started
check "second run reuses it: no download" not_logged "Downloading from"

# 9. Security: none of these workers is ever started.
refused() {  # refused DESCRIPTION WORKER_URL PRODUCT VERSION
  local what="$1"
  offer "$2"
  shift
  solvane "$2" "$3" -UpdateSilent -WriteCheckResultToReg
  check "$what: not started" not worker_started
  check "$what: refused with a reason in the log" logged "refused"
  check "$what: the run fails (exit 1, got $code)" test "$code" = 1
  check "$what: nothing left under the worker's name" test ! -e "$work_root/$2 ${3%%.*}/ZVSolvaneWorker.exe"
}
refused "another publisher's worker" '{base}other/ZVSolvaneWorker.exe' "Other Key Tool" 1.0.0
refused "a signed worker with one byte changed" '{base}tampered/ZVSolvaneWorker.exe' "Tampered Tool" 1.0.0
refused "an untrusted HTTPS certificate whose plain-HTTP fallback serves an unsigned worker" \
  '{https}unsigned/ZVSolvaneWorker.exe' "Fallback Tool" 1.0.0
check "the fallback was taken" logged "Try to connect without SSL"
cp "$workers/unsigned/ZVSolvaneWorker.exe" "$work_root/Reuse Tool 1/ZVSolvaneWorker.exe"
solvane "Reuse Tool" 1.5.0 -UpdateSilent -WriteCheckResultToReg
check "a reused worker replaced by an unsigned one: not started" not worker_started
check "a reused worker replaced by an unsigned one: refused" logged "refused"
check "a reused worker replaced by an unsigned one: deleted" test ! -e "$work_root/Reuse Tool 1/ZVSolvaneWorker.exe"

# 10. Bad worker URLs: refused or failed, nothing started.
offer 'file:///C:/windows/system32/cmd.exe'
solvane "Bad Url Tool" 1.0.0 -UpdateSilent
check "a file:// worker URL: exit 1 (got $code), nothing started" bash -c '[ "$1" = 1 ] && [ ! -f "$2" ]' _ "$code" "$report"
offer 'http://zv-no-such-host.invalid/ZVSolvaneWorker.exe'
solvane "Unresolved Tool" 1.0.0 -UpdateSilent
check "a host that does not resolve: exit 1 (got $code)" test "$code" = 1
check "a host that does not resolve: the failure logged" logged "failed with Code"

# 11. A hostile record end to end: every value arrives as the client holds it.
offer "$signed"
hostile_display='Tool" -InstalledLocation "C:\x'
hostile_caption='Cap \"tab	x\\'
solvane "Hand Tool" 2.1.0 -UpdateSilent -WriteCheckResultToReg -DisplayName "$hostile_display" \
  -InstalledLocation 'C:\Program Files\Hand "Q"\' -FileList 'x y.dll;z\".dll' -WindowCaption "$hostile_caption"
got_args="$(worker_args)"
value_after() { awk -v o="$1" 'prev == o { print; exit } { prev = $0 }' <<<"$got_args"; }
check "hostile: DisplayName intact (got \"$(value_after -DisplayName)\")" test "$(value_after -DisplayName)" = "$hostile_display"
check "hostile: one -InstalledLocation only" test "$(grep -cx -- -InstalledLocation <<<"$got_args")" = 1
check "hostile: InstalledLocation intact (got \"$(value_after -InstalledLocation)\")" \
  test "$(value_after -InstalledLocation)" = 'C:\Program Files\Hand "Q"\'
check "hostile: FileList intact (got \"$(value_after -FileList)\")" test "$(value_after -FileList)" = 'x y.dll;z\".dll;'
check "hostile: WindowCaption intact (got \"$(value_after -WindowCaption)\")" test "$(value_after -WindowCaption)" = "$hostile_caption"

finish
