#!/usr/bin/env bash
# The real program under Wine against a service that misbehaves, for the
# update check and for the worker's download: it drips, sends a body without
# end, resets the connection mid-body, answers 404 or 500, sends an HTML page
# with 200, presents a certificate nobody trusts, is not listening, or accepts
# the connection and never answers. Every run must end with the failure's
# code within its bound (the check's deadline, the download's stall limit,
# both shortened through the client's debug values), start no worker, leave
# no partial file where the worker belongs, and leave a complete log.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/service.sh"
source "$(dirname "${BASH_SOURCE[0]}")/workers.sh"

client_key='HKCU\Software\Zarvo\Zarvo Solvane'
deadline_ms=4000
stall_ms=3000
product="Fault Tool"
temp="$(wine_temp_dir)"
work_root="$temp/ZV Software/ZV Solvane"
logs="$(log_dir)"
cleanup_matrix() {
  for name in DebugUrl_v2 DebugExchangeDeadlineMs DebugDownloadStallMs; do
    wine_out reg delete "$client_key" /v "$name" /f /reg:64 >/dev/null
  done
  reg_delete_key "$client_key\\$product"
  rm -rf "$work_root/$product "*
  stop_services
}
trap cleanup_matrix EXIT
[ -n "${ZV_KEEP_LOGS:-}" ] && trap stop_services EXIT
rm -rf "$work_root/$product "*
reg_add "$client_key" DebugExchangeDeadlineMs REG_DWORD "$deadline_ms"
reg_add "$client_key" DebugDownloadStallMs REG_DWORD "$stall_ms"

# A port nothing listens on: bound and released again.
closed_port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"

# run_timed ARGS...: one run of the product; sets code, ms and log.
run_timed() {
  rm -f "$report" "$logs"/*_"$product".log
  local start
  start="$(date +%s%N)"
  code="$(run_solvane -ProgramName "$product" -DisplayName "$product" -ProgramVersion 1.0.0 -Language 1033 \
    -InstalledLocation 'C:\Tools\E2E' "$@")"
  ms=$((($(date +%s%N) - start) / 1000000))
  log="$(ls -t "$logs"/*_"$product".log 2>/dev/null | head -n1)"
}
logged() { [ -s "$log" ] && grep -qaF -- "$(iconv -f UTF-8 -t CP1252 <<<"$1")" "$log"; }
# The log is complete: the run's exit code is in it, and it ends with a whole line.
log_complete() { [ -s "$log" ] && grep -qa "ExitCode $1" "$log" && [ "$(tail -c1 "$log" | od -An -c | tr -d ' ')" = '\n' ]; }
no_partial_worker() {
  ! ls "$work_root/$product 1/"*.part >/dev/null 2>&1 && [ ! -e "$work_root/$product 1/ZVSolvaneWorker.exe" ]
}

# --- The update check ------------------------------------------------------
# One service per fault on the QuickCheck method; the answer would offer an
# update, so a run that took a broken answer for a good one would end with 2
# (update available) instead of 1 (the check failed).
check_catalogue="$service_dir/check-catalogue.xml"
cat >"$check_catalogue" <<'EOF'
<Catalogue>
  <Product name="Fault Tool">
    <Version match="*">
      <MaxUpdateableProductVersionExistingOnServer>1.1.0</MaxUpdateableProductVersionExistingOnServer>
      <SolvaneWorkerUrl>{base}signed/ZVSolvaneWorker.exe</SolvaneWorkerUrl>
    </Version>
  </Product>
</Catalogue>
EOF
method=ZVSVWebservice.asmx/QuickCheck
check_faults=(
  "drips|drip:1000:8"
  "endless body|endless"
  "reset mid-body|reset:40"
  "404|status:404"
  "500|status:500"
  "HTML page with 200|html"
  "never answers|delay:600000"
)
i=0
for row in "${check_faults[@]}"; do
  what="${row%%|*}"
  i=$((i + 1))
  start_service "check$i" --catalogue "$check_catalogue" --files "$worker_files" --fault "$method=${row#*|}"
  port_var="check${i}_http"
  reg_add "$client_key" DebugUrl_v2 REG_SZ "http://127.0.0.1:${!port_var}/Solvane/"
  run_timed -UpdateCheckSilent -QuickCheck
  [ -n "${ZV_DEBUG:-}" ] && tail -n 4 "$log" | cut -c1-220
  check "check, $what: exit 1 (got $code)" test "$code" = 1
  check "check, $what: within the deadline (${ms} ms)" test "$ms" -lt $((deadline_ms + 15000))
  check "check, $what: no worker started" not worker_started
  check "check, $what: the log is complete" log_complete 1
done

# A certificate nobody trusts: the HTTPS exchange is refused and the client
# asks again over plain HTTP, which the service's port also answers, so the
# offer arrives (2).
start_service tls --catalogue "$check_catalogue" --files "$worker_files"
reg_add "$client_key" DebugUrl_v2 REG_SZ "https://127.0.0.1:$tls_https/Solvane/"
run_timed -UpdateCheckSilent -QuickCheck
check "check, untrusted certificate: the retry over HTTP finds the update, exit 2 (got $code)" test "$code" = 2
check "check, untrusted certificate: the retry is logged" logged "Try to connect without SSL: http://127.0.0.1:$tls_https/"
check "check, untrusted certificate: the log is complete" log_complete 2

# The report of the failed check goes to a service that never answers it: the
# report thread outlives the run's grace period, and the run still ends with
# its own code (the process ends before its objects are destroyed under the
# report thread).
start_service reports --catalogue "$check_catalogue" --fault "$method=empty" \
  --fault "ZVSVWebservice.asmx/ReportUpdateStatus=delay:600000"
reg_add "$client_key" DebugUrl_v2 REG_SZ "http://127.0.0.1:$reports_http/Solvane/"
run_timed -UpdateCheckSilent -QuickCheck
check "report outlasting the grace period: exit 1 (got $code)" test "$code" = 1
check "report outlasting the grace period: the run did not wait for it (${ms} ms)" test "$ms" -lt $((deadline_ms + 15000))
check "report outlasting the grace period: the log is complete" log_complete 1

reg_add "$client_key" DebugUrl_v2 REG_SZ "http://127.0.0.1:$closed_port/Solvane/"
run_timed -UpdateCheckSilent -QuickCheck
check "check, not listening: exit 1 (got $code)" test "$code" = 1
check "check, not listening: within the deadline (${ms} ms)" test "$ms" -lt $((deadline_ms + 15000))
check "check, not listening: the log is complete" log_complete 1

# --- The worker's download -------------------------------------------------
# The check succeeds; the worker offered comes from a faulty path. A failed
# download ends a silent update with exit 1 ("Can´t download", state 19).
download_faults=(
  "drips slower than the stall limit|drip:5000:4096"
  "endless body|endless"
  "reset mid-body|reset:20000"
  "404|status:404"
  "500|status:500"
  "HTML page with 200|html"
  "never answers|delay:600000"
)
fault_args=()
i=0
for row in "${download_faults[@]}"; do
  i=$((i + 1))
  mkdir -p "$worker_files/fault$i"
  cp "$worker_files/signed/ZVSolvaneWorker.exe" "$worker_files/fault$i/"
  fault_args+=(--fault "fault$i/ZVSolvaneWorker.exe=${row#*|}")
done
start_service main --catalogue "$worker_catalogue" --files "$worker_files" "${fault_args[@]}"
reg_add "$client_key" DebugUrl_v2 REG_SZ "http://127.0.0.1:$main_http/Solvane/"

# download_row WHAT: one silent update whose worker download fails.
download_row() {
  local what="$1"
  run_timed -UpdateSilent
  [ -n "${ZV_DEBUG:-}" ] && grep -aE "Downloading from|stopped|broke off|failed with|refused|Worker" "$log" | cut -c1-220
  check "download, $what: exit 1 (got $code)" test "$code" = 1
  check "download, $what: within the stall limit (${ms} ms)" test "$ms" -lt $((stall_ms + 20000))
  check "download, $what: \"Can´t download\" logged" logged "Can´t download"
  check "download, $what: no worker started" not worker_started
  check "download, $what: nothing partial where the worker belongs" no_partial_worker
  check "download, $what: the log is complete" log_complete 1
}
i=0
for row in "${download_faults[@]}"; do
  i=$((i + 1))
  offer "{base}fault$i/ZVSolvaneWorker.exe"
  download_row "${row%%|*}"
done
# A certificate nobody trusts: the HTTPS download is refused and the client
# asks again over plain HTTP, which the service's port also answers. The
# worker that arrives so is still checked for its signature, and runs.
offer "https://127.0.0.1:$main_https/Solvane/signed/ZVSolvaneWorker.exe"
run_timed -UpdateSilent
check "download, untrusted certificate: the retry over HTTP is logged" \
  logged "Try to connect without SSL: http://127.0.0.1:$main_https/Solvane/signed/ZVSolvaneWorker.exe"
check "download, untrusted certificate: the signed worker came over HTTP and ran, exit 0 (got $code)" test "$code" = 0
check "download, untrusted certificate: the worker was checked and started" logged "exitCodeApplication 0"
rm -rf "$work_root/$product "*
offer "http://127.0.0.1:$closed_port/Solvane/signed/ZVSolvaneWorker.exe"
download_row "not listening"

finish
