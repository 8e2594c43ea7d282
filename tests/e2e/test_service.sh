#!/usr/bin/env bash
# The update check and the status reports of the real Win32 code under Wine
# (WinInet, the registry, threads) against solvane-server on loopback. The
# checks themselves live in the Win32 test program (LiveService* tests); this
# script provides the services and looks at what they stored.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/service.sh"
win32_tests="$(dirname "$ZV_EXE")/zv_win32_tests.exe"

start_service main --catalogue "$e2e_root/tests/e2e/catalogue.xml"
start_service noworker --catalogue "$e2e_root/tests/e2e/catalogue-noworker.xml" \
  --fault ZVSVWebservice.asmx/ReportUpgradeOfferStatus=delay:600000

closed_port=1  # nothing listens on port 1: connections are refused
export ZV_SERVICE_URL="http://127.0.0.1:$main_http/Solvane/"
export ZV_SERVICE_HTTPS_URL="https://127.0.0.1:$main_https/Solvane/"
export ZV_SERVICE_NOWORKER_URL="http://127.0.0.1:$noworker_http/Solvane/"
export ZV_SERVICE_CLOSED_URL="http://127.0.0.1:$closed_port/Solvane/"
export ZV_SERVICE_CLOSED_HTTPS_URL="https://127.0.0.1:$closed_port/Solvane/"

out="$(mktemp)"
wine "$win32_tests" --gtest_filter='LiveService*' >"$out" 2>&1 </dev/null
rc=$?
tr -d '\r' <"$out" | grep -E '^\[ *(RUN|OK|FAILED|PASSED|SKIPPED) *\]|Failure|Expected|Which is|actual' | head -80
check "the Win32 check and report tests pass against the service" test "$rc" = 0
check "no test was skipped for want of the service" bash -c '[ -s "$1" ] && ! grep -q SKIPPED "$1"' _ "$out"
rm -f "$out"

# What the service stored: the reports of the report test.
statuses="$(dump_field "$main_db" ReportUpdateStatus Status | tr '\n' ' ')"
check "UpdateStatus reports -1 and 1 arrived (got: $statuses)" bash -c '[[ " $1" == *" -1 "* && " $1" == *" 1 "* ]]' _ "$statuses"
ids="$(dump_field "$main_db" ReportUpdateStatus UpdateId | tr '\n' ',')"
check "their UpdateId elements are empty (got: $ids)" bash -c '[[ "$1" =~ ^(,)+$ ]]' _ "$ids"
majors="$(dump_field "$main_db" ReportUpgradeOfferStatus MajorVersion | tr '\n' ' ')"
check "UpgradeOfferStatus with MajorVersion 7 arrived (got: $majors)" bash -c '[[ " $1" == *" 7 "* ]]' _ "$majors"
names="$(dump_field "$main_db" QuickCheck ProgramName | sort -u | tr '\n' '|')"
check "QuickCheck requests carried the product names (got: $names)" bash -c '[[ "$1" == *"Photo Tool|"* && "$1" == *"Video Studio|"* ]]' _ "$names"
versions="$(dump_field "$main_db" QuickCheck Version | sort -u | tr '\n' ' ')"
check "every request names the client version 9.3.4 (got: $versions)" test "$versions" = "9.3.4 "

finish
