#!/usr/bin/env bash
# Silent runs of the real program against solvane-server: the end code that
# answers the calling product, the reports the service receives, and a
# window that never shows.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/service.sh"

start_service main --catalogue "$e2e_root/tests/e2e/catalogue.xml"
client_key='HKCU\Software\Zarvo\Zarvo Solvane'
reg_add "$client_key" DebugUrl_v2 REG_SZ "http://127.0.0.1:$main_http/Solvane/"
cleanup_dialog_silent() {
  wine_out reg delete "$client_key" /v DebugUrl_v2 /f /reg:64 >/dev/null
  for product in "Photo Tool" "Video Studio" "Disk Cleaner" "Music Maker" "Backup Pro" "Empty Answer" "Server Down"; do
    reg_delete_key "$client_key\\$product"
  done
  stop_services
}
trap cleanup_dialog_silent EXIT
logs="$(log_dir)"

last_record() { ASAN_OPTIONS=detect_leaks=0 "$ZV_SERVER_BIN" --dump --db "$main_db" --format tsv | tail -n1 | cut -f1; }

# run_case DESCRIPTION EXPECTED_CODE EXPECTED_REPORT PRODUCT VERSION ARGS...
# EXPECTED_REPORT: the UpdateStatus statuses the service must receive, or "-" for none.
run_case() {
  local what="$1" expected="$2" report="$3" product="$4" version="$5"
  shift 5
  local before
  before="$(last_record)"
  rm -f "$logs"/*_"$product".log
  local code
  code="$(run_solvane -ProgramName "$product" -ProgramVersion "$version" -Language 1033 \
    -InstalledLocation 'C:\Tools\E2E' "$@")"
  check "$what: exit code $expected (got $code)" test "$code" = "$expected"
  local statuses
  statuses="$(ASAN_OPTIONS=detect_leaks=0 "$ZV_SERVER_BIN" --dump --db "$main_db" --after "${before:-0}" \
    --method ReportUpdateStatus --field Status | tr '\n' ' ' | sed 's/ $//')"
  [ -n "$statuses" ] || statuses="-"
  check "$what: reports $report (got $statuses)" test "$statuses" = "$report"
  local log
  log="$(ls -t "$logs"/*_"$product".log 2>/dev/null | head -n1)"
  check "$what: the window was never shown (no \"is visible\" event)" bash -c '[ -s "$1" ] && ! grep -q "is visible" "$1"' _ "$log"
}

silent=(-UpdateCheckSilent -QuickCheck)
run_case "current product" 0 - "Music Maker" 3.0.0 "${silent[@]}"
run_case "update offered" 2 - "Photo Tool" 6.2.1 "${silent[@]}"
run_case "update and upgrade offered" 6 - "Video Studio" 11.0.1 "${silent[@]}"
run_case "only an upgrade offered" 4 - "Disk Cleaner" 3.5.0 "${silent[@]}"

reg_add "$client_key\\Video Studio\\11.0.1" IgnoreProductVersionUpdate REG_SZ 11.0.5
run_case "update ignored, upgrade offered" 4 - "Video Studio" 11.0.1 "${silent[@]}"
reg_add "$client_key\\Video Studio" IgnoreProductMajorVersionUpgrade REG_SZ 12
run_case "update and upgrade both ignored" 0 - "Video Studio" 11.0.1 "${silent[@]}"
reg_add "$client_key\\Photo Tool\\6.2.1" IgnoreProductVersionUpdate REG_SZ 6.3.0
run_case "ignored update version" 0 - "Photo Tool" 6.2.1 "${silent[@]}"
reg_add "$client_key\\Disk Cleaner" IgnoreProductMajorVersionUpgrade REG_SZ 4
run_case "ignored upgrade" 0 - "Disk Cleaner" 3.5.0 "${silent[@]}"

run_case "hidden result of an offered update (the ignore value is not read)" 2 - "Photo Tool" 6.2.1 -QuickCheck -HideUpdateCheckResult
run_case "empty answer (9)" 1 5 "Empty Answer" 1.0.0 "${silent[@]}"
run_case "server error message (12)" 1 7 "Backup Pro" 2.0.0 "${silent[@]}"
ZV_SOLVANE_TEST_OFFLINE=1 run_case "failed post while offline (10)" 1 4 "Server Down" 1.0.0 "${silent[@]}"

finish
