# Shared helpers of the end-to-end tests: run the real ZVSolvane.exe in the
# project's Wine prefix and look at what it left behind.
set -uo pipefail
e2e_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$e2e_root/scripts/wine-env"
wineserver -p 2>/dev/null || true

ZV_EXE="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
ZV_LAUNCH="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
failures=0
checks=0

# Runs a Windows command; its output (CR removed) goes to stdout.
wine_out() {
  local out
  out="$(mktemp)"
  wine "$@" >"$out" 2>/dev/null </dev/null
  local rc=$?
  tr -d '\r' <"$out"
  rm -f "$out"
  return $rc
}

# The Linux path of the prefix's %TEMP%.
wine_temp_dir() {
  local temp
  temp="$(wine_out cmd /c echo %TEMP% | tail -n1)"
  wine_out winepath -u "$temp" | tail -n1
}

log_dir() { echo "$(wine_temp_dir)/ZV Software/ZV Solvane"; }

# Runs ZVSolvane.exe with the given Windows command-line text through the
# launcher and prints its full 32-bit exit code.
run_solvane() {
  wine_out "$ZV_LAUNCH" "$ZV_EXE" "$@" | tail -n1
}

# reg.exe in the 64-bit view: reg_add KEY NAME TYPE DATA, reg_value KEY NAME
reg_add() { wine_out reg add "$1" /v "$2" /t "$3" /d "$4" /f /reg:64 >/dev/null; }
reg_value() { wine_out reg query "$1" /v "$2" /reg:64 | awk -v n="$2" '$1 == n { $1 = ""; $2 = ""; print substr($0, 3) }'; }
reg_has() { wine_out reg query "$1" /v "$2" /reg:64 >/dev/null; }
reg_delete_key() { wine_out reg delete "$1" /f /reg:64 >/dev/null || true; }

check() {  # check DESCRIPTION COMMAND...
  local what="$1"
  shift
  checks=$((checks + 1))
  if "$@"; then
    echo "ok   $what"
  else
    echo "FAIL $what"
    failures=$((failures + 1))
  fi
}

finish() {
  echo "$((checks - failures)) passed, $failures failed"
  [ "$failures" -eq 0 ]
}

not() { ! "$@"; }
