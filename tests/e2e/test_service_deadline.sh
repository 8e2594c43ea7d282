#!/usr/bin/env bash
# The web-service deadline of the real Win32 code under Wine against
# solvane-server instances that misbehave: one never answers the QuickCheck,
# one trickles its answer a few bytes a second, one trickles it fast enough
# to complete. The checks live in the Win32 test program (LiveDeadline*
# tests), which shortens the deadline through the client's debug value.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/service.sh"
win32_tests="$(dirname "$ZV_EXE")/zv_win32_tests.exe"
catalogue="$e2e_root/tests/e2e/catalogue.xml"
method=ZVSVWebservice.asmx/QuickCheck

start_service silent --catalogue "$catalogue" --fault "$method=delay:600000"
start_service trickle --catalogue "$catalogue" --fault "$method=drip:1000:8"
start_service live --catalogue "$catalogue" --fault "$method=drip:50:64"
export ZV_SERVICE_SILENT_URL="http://127.0.0.1:$silent_http/Solvane/"
export ZV_SERVICE_TRICKLE_URL="http://127.0.0.1:$trickle_http/Solvane/"
export ZV_SERVICE_LIVE_URL="http://127.0.0.1:$live_http/Solvane/"

out="$(mktemp)"
wine "$win32_tests" --gtest_filter='LiveDeadline*' >"$out" 2>&1 </dev/null
rc=$?
tr -d '\r' <"$out" | grep -E '^\[ *(RUN|OK|FAILED|PASSED|SKIPPED) *\]|Failure|Expected|Which is|actual' | head -40
check "the checks end at the deadline, and a live slow answer completes" test "$rc" = 0
check "no test was skipped for want of the services" bash -c '! grep -q SKIPPED "$1"' _ "$out"
rm -f "$out"

# Each service received the request: the client was cut off while waiting, not before sending.
for name in silent trickle live; do
  db_var="${name}_db"
  products="$(dump_field "${!db_var}" QuickCheck ProgramName | sort -u | tr '\n' '|')"
  check "the $name service received the QuickCheck (got: $products)" test "$products" = "Photo Tool|"
done

finish
