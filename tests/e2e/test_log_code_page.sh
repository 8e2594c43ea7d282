#!/usr/bin/env bash
# The log file in the system's ANSI code page: on a Japanese system (code page
# 932) a Japanese product name is written in its double bytes, not as question
# marks; on a Western system the characters its code page lacks become "?".
# The line format and the file name stay the same.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\?8'; then
  echo "skip: no ja_JP.UTF-8 locale (scripts/setup makes it)"
  exit 0
fi

name='写真ツール'  # "photo tool"
logs="$(log_dir)"

# One silent run of the product on a system of the locale; no check is due
# (the last one was an hour ago), so no service is needed. Prints the log.
run_in_locale() {
  local locale="$1"
  local key="HKLM\\Software\\Zarvo\\Zarvo Solvane\\$name\\1.0.0"
  rm -f "$logs"/*_"$name".log
  LC_ALL="$locale" reg_add "$key" LastUpdateCheck REG_SZ "$(($(date +%s) - 3600))"
  LC_ALL="$locale" run_solvane -ProgramName "$name" -DisplayName "$name" -ProgramVersion 1.0.0 -Language 1041 \
    -InstalledLocation 'C:\Tools\Photo' -UpdateIntervalInHours 24 -UpdateSilent >/dev/null
  LC_ALL="$locale" reg_delete_key "HKLM\\Software\\Zarvo\\Zarvo Solvane\\$name"
  ls -t "$logs"/*_"$name".log 2>/dev/null | head -n1
}

# The line "...ZVSV:[08<id>] ProgramName: <bytes>" ends right after the name.
# Fixed strings: a double byte's second half may be any ASCII character.
has_name_line() {  # has_name_line LOG BYTES
  LC_ALL=C grep -aqF "] ProgramName: $2"$'\r' "$1"
}

sjis="$(printf '%s' "$name" | iconv -f UTF-8 -t CP932)"
log="$(run_in_locale ja_JP.UTF-8)"
check "Japanese system: the log file is named after the product" test -n "$log"
check "Japanese system: the name is written in code page 932" has_name_line "$log" "$sjis"
check "Japanese system: the start line carries the name twice in code page 932" \
  bash -c 'LC_ALL=C grep -aqF "$2($2) Solvane v9.3.4 started" "$1"' _ "$log" "$sjis"
check "Japanese system: no question marks for the name" not has_name_line "$log" '?????'

log="$(run_in_locale C.UTF-8)"
check "Western system: the log file is named after the product" test -n "$log"
check "Western system: the name becomes question marks" has_name_line "$log" '?????'

finish
