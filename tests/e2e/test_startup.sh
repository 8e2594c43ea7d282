#!/usr/bin/env bash
# Start-up of the real program: the log file, its line format and start
# lines, the removal of the last run's stored result, the exit code, and how
# command lines come out in the start lines.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

product_key='HKCU\Software\Zarvo\Zarvo Solvane\Photo Tool'
version_key="$product_key\\6.2.1"
logs="$(log_dir)"

newest_log() {  # newest log file of a product
  ls -t "$logs"/*_"$1".log 2>/dev/null | head -n1
}

# --- A silent run for a complete product --------------------------------
reg_delete_key "$product_key"
for key in "$product_key" "$version_key"; do
  reg_add "$key" UpdateResult REG_DWORD 1
  reg_add "$key" UpdateResultString REG_SZ "old result"
done
for key in "$product_key" "$version_key"; do
  check "planted UpdateResult under $key" reg_has "$key" UpdateResult
done
rm -f "$logs"/*_"Photo Tool".log "$logs"/*_ZVSolvane.log

# The last check was an hour ago and the interval is a day: no check is due,
# so the run needs no service and ends at the dialog's first poll with 0.
last_check_key='HKLM\Software\Zarvo\Zarvo Solvane\Photo Tool\6.2.1'
reg_add "$last_check_key" LastUpdateCheck REG_SZ "$(( $(date +%s) - 3600 ))"
code="$(run_solvane -ProgramName 'Photo Tool' -ProgramVersion 6.2.1 -Language 1031 -InstalledLocation 'C:\Tools\Photo' -UpdateIntervalInHours 24 -UpdateSilent)"
reg_delete_key "$last_check_key"
check "silent run with no check due exits with 0 (got '$code')" test "$code" = 0

log="$(newest_log "Photo Tool")"
check "log file named <14-digit stamp>_Photo Tool.log" bash -c '[[ "$(basename "$1")" =~ ^[0-9]{14}_Photo\ Tool\.log$ ]]' _ "$log"
check "log lines end in CR LF" bash -c 'test "$(grep -c $'"'"'\r$'"'"' "$1")" -eq "$(wc -l <"$1")"' _ "$log"

lines="$(tr -d '\r' <"$log")"
line_re='^[0-9]{2}\.[0-9]{2}\.[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}:[0-9]{3} (AUD|INF|WAR|ERR): ZVSV:\[08[0-9a-f]+\] '
check "every line has the time, level, source and thread prefix" bash -c '[ -n "$1" ] && ! grep -Evq "$2" <<<"$1"' _ "$lines" "$line_re"
messages="$(sed -E 's/^.*ZVSV:\[08[0-9a-f]+\] //' <<<"$lines")"
expected="STARTING LOG
Photo Tool(Photo Tool) Solvane v9.3.4 started
ProgramName: Photo Tool
DisplayName: Photo Tool
ProgramVersionNumber: 6.2.1
ProgramInstallDate: 
ProgramLanguage: 1031
IsStubExe: 0"
check "starts with STARTING LOG and the seven start lines" test "$(head -n 8 <<<"$messages")" = "$expected"
check "AUD level on STARTING LOG" bash -c 'head -n1 <<<"$1" | grep -q " AUD: ZVSV:\[08"' _ "$lines"
check "StartParameter line carries the whole command line" bash -c 'sed -n 9p <<<"$1" | grep -q "^StartParameter: .*ZVSolvane.exe.* -ProgramName \"Photo Tool\" -ProgramVersion 6.2.1 -Language 1031 -InstalledLocation C:.Tools.Photo -UpdateIntervalInHours 24 -UpdateSilent$"' _ "$messages"
check "ends with ExitCode 0" test "$(tail -n1 <<<"$messages")" = "ExitCode 0"
check "no provisional log when nothing is logged before start-up names the log" \
  bash -c '[ -d "$1" ] && ! ls "$1"/*_ZVSolvane.log >/dev/null 2>&1' _ "$logs"
for key in "$product_key" "$version_key"; do
  check "UpdateResult gone under $key" not reg_has "$key" UpdateResult
  check "UpdateResultString gone under $key" not reg_has "$key" UpdateResultString
done

# --- Command lines as the start lines show them --------------------------
start_value() {  # start_value PRODUCT FIELD: the field of that product's newest log
  tr -d '\r' <"$(newest_log "$1")" | sed -nE "s/^.*ZVSV:\[08[0-9a-f]+\] $2: (.*)$/\1/p" | head -n1
}
run_named() {  # run_named PRODUCT ARGS...: a fresh log for that product
  # The product is installed (an Uninstall entry with only its program name),
  # so detection keeps what the command line said instead of calling it Unknown.
  local entry="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZVStartupTest-$1"
  reg_add "$entry" ProgramName REG_SZ "$1"
  rm -f "$logs"/*_"$1".log
  shift
  run_solvane "$@" -UpdateSilent >/dev/null
  reg_delete_key "$entry"
}

run_named Alpha /ProgramName Alpha -DisplayName 'Alpha Pro'
check "slash prefix and a later DisplayName" test "$(start_value Alpha DisplayName)" = "Alpha Pro"
run_named Beta ProgramName Beta -Language 1041x
check "no prefix; Language 1041x reads 1041" test "$(start_value Beta ProgramLanguage)" = "1041"
run_named Gamma -DisplayName Shown -ProgramName Gamma
check "an earlier DisplayName is kept" test "$(start_value Gamma DisplayName)" = "Shown"
run_named X -ProgramName -X
check "-ProgramName -X names the product X" test "$(start_value X ProgramName)" = "X"
run_named Delta -programname Nope -ProgramName Delta -Language x
check "lower-case option is no option; Language x reads 0" test "$(start_value Delta ProgramLanguage)" = "0"
run_named Stub -ProgramName Stub -IsStubExe
check "IsStubExe shows 1" test "$(start_value Stub IsStubExe)" = "1"

# --- The launcher reports the whole 32-bit exit code ----------------------
check "launcher prints -1 for an exit code of -1" test "$(wine_out "$ZV_LAUNCH" cmd.exe /c exit -1 | tail -n1)" = "-1"
check "launcher prints 300 for an exit code of 300" test "$(wine_out "$ZV_LAUNCH" cmd.exe /c exit 300 | tail -n1)" = "300"

finish
