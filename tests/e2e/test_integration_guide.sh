#!/usr/bin/env bash
# The examples of docs/integration.md that no other end-to-end test runs, run
# as the guide writes them: the exchange with the web service as the
# reference service receives it and as the client logs the answer, the
# interactive run without switches, the restart as a stub for a major
# upgrade, and the per-product debug URL that hides the client-wide one.
# The interactive runs show the dialog as on a user's desktop, so the test
# runs on a virtual screen (a throw-away copy of the prefix, x11-session.sh).
source "$(dirname "${BASH_SOURCE[0]}")/x11-session.sh"

# The sample catalogue answers the exchange; "main" (started last, as
# workers.sh wants it) offers the signed sample worker to runs without a product.
start_service sample --catalogue "$e2e_root/server/sample/catalogue.xml"
source "$(dirname "${BASH_SOURCE[0]}")/workers.sh"
start_service main --catalogue "$worker_catalogue" --files "$worker_files"
offer '{base}signed/ZVSolvaneWorker.exe'

client_key='HKCU\Software\Zarvo\Zarvo Solvane'
products=("Photo Tool" "Guide Tool" "Stub Tool" "Disk Cleaner" "Music Maker")
cleanup_guide() {
  wine_out reg delete "$client_key" /v DebugUrl_v2 /f /reg:64 >/dev/null
  for product in "${products[@]}"; do reg_delete_key "$client_key\\$product"; done
  cleanup  # x11-session.sh: the copy of the prefix, the screen, the services
}
trap cleanup_guide EXIT
logs="$(log_dir)"
newest_log() { ls -t "$logs"/*_"$1".log 2>/dev/null | head -n1; }
# The message texts of a log, without time, level and thread.
messages() { tr -d '\r' <"$1" | sed -E 's/^.*ZVSV:\[08[0-9a-f]+\] //'; }

# --- The exchange: a silent check of Photo Tool 6.2.1 ------------------------
# docs/integration.md, "The exchange with the web service".
reg_add "$client_key" DebugUrl_v2 REG_SZ "http://127.0.0.1:$sample_http/Solvane/"
rm -f "$logs"/*_"Photo Tool".log
code="$(run_solvane -ProgramName "Photo Tool" -ProgramVersion 6.2.1 -Language 1033 \
  -InstalledLocation "C:\Program Files\Photo Tool" -UpdateCheckSilent -QuickCheck)"
check "exchange: the silent check of an offered update ends with 2 (got $code)" test "$code" = 2
fields="$(ASAN_OPTIONS=detect_leaks=0 "$ZV_SERVER_BIN" --dump --db "$sample_db" --method QuickCheck --format tsv |
  tail -n1 | cut -f5- | tr '\t' '\n' | sed 's/=.*//' | tr '\n' ' ')"
check "exchange: the request's elements in the guide's order (got: $fields)" test "$fields" = \
  "Version MAC SolvaneWorkerVersion OsVersion OsProductType OsLanguage OsArchitecture MachineGuid ProgramName ProgramVersionNumber ProgramLanguage ProgramInstallDate AffiliateId "
field() { dump_field "$sample_db" QuickCheck "$1" | tail -n1; }
check "exchange: Version 9.3.4" test "$(field Version)" = 9.3.4
check "exchange: ProgramName Photo Tool, ProgramVersionNumber 6.2.1, ProgramLanguage 1033" \
  test "$(field ProgramName)|$(field ProgramVersionNumber)|$(field ProgramLanguage)" = "Photo Tool|6.2.1|1033"
log="$(newest_log "Photo Tool")"
url="$(messages "$log" | sed -n 's/^url to Webserver: //p' | head -n1)"
check "exchange: the URL is DebugUrl_v2, the endpoint and the method (got $url)" \
  test "$url" = "http://127.0.0.1:$sample_http/Solvane/ZVSVWebservice.asmx/QuickCheck"
answer="$(messages "$log" | sed -n '/^Server response = /,/<\/string>$/p')"
expected_answer="Server response = <?xml version=\"1.0\" encoding=\"utf-8\"?>
<string xmlns=\"http://zarvo.example/Solvane/\">&lt;QuickCheckResponse&gt;
    &lt;MaxUpdateableProductVersionExistingOnServer&gt;6.3.0&lt;/MaxUpdateableProductVersionExistingOnServer&gt;
    &lt;SolvaneWorkerUrl&gt;http://127.0.0.1:$sample_http/Solvane/ZVSolvaneWorker.exe&lt;/SolvaneWorkerUrl&gt;
&lt;/QuickCheckResponse&gt;
</string>"
check "exchange: the answer as the client logs it" test "$answer" = "$expected_answer"
[ "$answer" = "$expected_answer" ] || printf 'got:\n%s\n' "$answer"
echo "--- the request document as the service received it:"
ASAN_OPTIONS=detect_leaks=0 "$ZV_SERVER_BIN" --dump --db "$sample_db" --method QuickCheck | tail -n1
echo "--- the answer as the client logged it:"
echo "$answer"

# --- What a silent check stores with -WriteCheckResultToReg -------------------
# docs/integration.md, "Registry values the product reads".
registry_check() {  # registry_check PRODUCT VERSION: one stored silent check; sets code
  reg_delete_key "$client_key\\$1"
  code="$(run_solvane -ProgramName "$1" -ProgramVersion "$2" -Language 1033 -InstalledLocation 'C:\Program Files\'"$1" \
    -UpdateCheckSilent -QuickCheck -WriteCheckResultToReg)"
}
registry_check "Disk Cleaner" 3.5.0
check "registry result: only a major upgrade ends with 4 (got $code)" test "$code" = 4
for key in "$client_key\\Disk Cleaner" "$client_key\\Disk Cleaner\\3.5.0"; do
  check "registry result: UpdateResult 0 under $key" test "$(reg_value "$key" UpdateResult)" = 0x0
  check "registry result: the up-to-date text under $key" \
    test "$(reg_value "$key" UpdateResultString)" = "You already have the most recent version."
done
registry_check "Music Maker" 3.0.0
check "registry result: a current product ends with 0 (got $code)" test "$code" = 0
check "registry result: a current product stores nothing" not reg_has "$client_key\\Music Maker\\3.0.0" UpdateResult

# --- An interactive run without switches ------------------------------------
# docs/integration.md, "Interactive check": the check finds a worker and
# starts it without waiting; the client ends with 0.
reg_add "$client_key" DebugUrl_v2 REG_SZ "http://127.0.0.1:$main_http/Solvane/"
rm -f "$report" "$logs"/*_"Guide Tool".log
code="$(ZV_WORKER_EXIT=5 run_solvane -ProgramName "Guide Tool" -ProgramVersion 2.0.1 -Language 1033 \
  -InstalledLocation "C:\Program Files\Guide Tool")"
check "interactive: the client ends with 0 (got $code)" test "$code" = 0
for _ in $(seq 1 50); do worker_started && break; sleep 0.1; done
check "interactive: the worker was started" worker_started
log="$(newest_log "Guide Tool")"
check "interactive: \"exitCodeApplication 0\" logged" grep -qa "exitCodeApplication 0" "$log"

# --- The restart as a stub for a major upgrade --------------------------------
# docs/integration.md, "Stub restart": the command line the client restarts
# itself with; the stub waits for its worker and ends with the worker's code.
rm -f "$report" "$logs"/*_"Stub Tool".log
code="$(ZV_WORKER_EXIT=7 run_solvane -IsStubExe -ProgramName "Stub Tool" -DisplayName "Stub Tool" -Language 1033 \
  -ProgramVersion "7.0.0" -ForceUpdate)"
check "stub: the client ends with the worker's exit code 7 (got $code)" test "$code" = 7
args="$(worker_args)"
check "stub: the worker receives IsStubExe and ForceUpdate as words" \
  test "$(head -n 2 <<<"$args" | tr '\n' ' ')" = "IsStubExe ForceUpdate "
check "stub: and -IsStubExe, the product and its version 7.0.0" \
  test "$(sed -n '3,9p' <<<"$args" | tr '\n' '|')" = "-IsStubExe|-ProgramName|Stub Tool|-DisplayName|Stub Tool|-ProgramVersion|7.0.0|"
log="$(newest_log "Stub Tool")"
check "stub: IsStubExe: 1 in the start lines" grep -qa "IsStubExe: 1" "$log"

# --- DebugUrl_v2 under the product key hides the client-wide one ---------------
# docs/integration.md, "Debug overrides".
reg_add "$client_key" DebugUrl_v2 REG_SZ "http://127.0.0.1:9/Solvane/"
reg_add "$client_key\\Photo Tool" DebugUrl_v2 REG_SZ "http://127.0.0.1:$sample_http/Solvane/"
code="$(run_solvane -ProgramName "Photo Tool" -ProgramVersion 6.2.1 -Language 1033 \
  -InstalledLocation "C:\Program Files\Photo Tool" -UpdateCheckSilent -QuickCheck)"
check "debug URL: the product's value wins over the client-wide one (exit 2, got $code)" test "$code" = 2

finish
