#!/usr/bin/env bash
# Product detection of the real program: an installer package installed into
# the prefix and found by its folder, an Uninstall entry found by its program
# name, a run without any product, and a stub that names itself in its
# version resource. Each run's log is named after the product detected; the
# provisional "ZVSolvane" log holds the detection errors. Everything
# installed or written here is removed again.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

logs="$(log_dir)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
stub="$(dirname "$ZV_EXE")/ZVStubProduct.exe"
work="$(mktemp -d)"
msi_code='{6C1F3E2A-9B4D-4E57-A8C1-2D3E4F5A6B7C}'
msi_folder='C:\ZVE2E\Product'
entry_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZVE2E-Entry'
products=("ZV E2E Product" "ZV E2E Entry Deluxe" "Unknown" "Photo Stub")

remove_logs() {
  local name
  for name in "${products[@]}" ZVSolvane; do rm -f "$logs"/*_"$name".log; done
}
cleanup() {
  wine_out msiexec /x "$msi_code" /qn >/dev/null
  reg_delete_key "$entry_key"
  local name
  for name in "${products[@]}"; do
    reg_delete_key "HKCU\\Software\\Zarvo\\Zarvo Solvane\\$name"
    reg_delete_key "HKLM\\Software\\Zarvo\\Zarvo Solvane\\$name"
  done
  remove_logs
  rm -rf "$work"
}
trap cleanup EXIT

newest_log() { ls -t "$logs"/*_"$1".log 2>/dev/null | head -n1; }
messages_of() { tr -d '\r' <"$1" | sed -E 's/^.*ZVSV:\[08[0-9a-f]+\] //'; }
has_line() { grep -qxF -- "$2" <(messages_of "$1"); }
# One run with a clean log folder for the names this test uses.
run_fresh() {
  remove_logs
  run_solvane "$@" -UpdateSilent >/dev/null
}

# --- An installer package found by its install folder ----------------------
cp "$here/resources/product.wxs" "$work/"
echo "readme" >"$work/readme.txt"
if ! (cd "$work" && wixl -o product.msi product.wxs >/dev/null 2>&1); then
  echo "FAIL wixl could not build the package (scripts/setup installs wixl)"
  exit 1
fi
# Wine's installer records no InstallLocation unless ARPINSTALLLOCATION is given.
wine_out msiexec /i "$(wine_out winepath -w "$work/product.msi" | tail -n1)" /qn \
  "ARPINSTALLLOCATION=$msi_folder" >/dev/null
check "package installed" bash -c 'wine reg query "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$1" /reg:32 >/dev/null 2>&1 </dev/null' _ "$msi_code"

run_fresh -InstalledLocation "$msi_folder"
log="$(newest_log "ZV E2E Product")"
check "log named after the installer's product name" test -n "$log"
if [ -n "$log" ]; then
  check "ProgramName from the installer database" has_line "$log" "ProgramName: ZV E2E Product"
  check "version from VersionString" has_line "$log" "ProgramVersionNumber: 4.5.6"
  check "language from the package" has_line "$log" "ProgramLanguage: 1031"
  check "install date YYYYMMDD" bash -c 'grep -qE "^ProgramInstallDate: [0-9]{8}$" <<<"$1"' _ "$(messages_of "$log")"
fi
provisional="$(newest_log ZVSolvane)"
check "provisional log holds the failed Uninstall search" test -n "$provisional"
if [ -n "$provisional" ]; then
  check "  GetUninstallRegKey failed" has_line "$provisional" "GetUninstallRegKey failed"
  check "  ReadFromRegistry failed" has_line "$provisional" "ReadFromRegistry failed"
  check "  the installer found it" has_line "$provisional" "ReadFromMsiDB succeeded"
fi

# --- An Uninstall entry found by its program name -----------------------------
reg_add "$entry_key" ProgramName REG_SZ "ZV E2E Entry"
reg_add "$entry_key" DisplayName REG_SZ "ZV E2E Entry Deluxe"
reg_add "$entry_key" DisplayVersion REG_SZ 8.1.2
reg_add "$entry_key" InstallDate REG_SZ 20240615
reg_add "$entry_key" InstallLocation REG_SZ 'C:\ZVE2E\Entry'
reg_add "$entry_key" Language REG_DWORD 1041
run_fresh -ProgramName "ZV E2E Entry"
log="$(newest_log "ZV E2E Entry Deluxe")"
check "log named after the entry's DisplayName" test -n "$log"
if [ -n "$log" ]; then
  check "ProgramName from the entry" has_line "$log" "ProgramName: ZV E2E Entry Deluxe"
  check "DisplayName from the entry" has_line "$log" "DisplayName: ZV E2E Entry Deluxe"
  check "version from the entry" has_line "$log" "ProgramVersionNumber: 8.1.2"
  check "date from the entry" has_line "$log" "ProgramInstallDate: 20240615"
  check "language from the entry" has_line "$log" "ProgramLanguage: 1041"
fi
check "a found entry logs no detection error" test -z "$(newest_log ZVSolvane)"

# --- Nothing on the command line ---------------------------------------------
run_fresh
log="$(newest_log Unknown)"
check "without a product the log is named Unknown" test -n "$log"
[ -n "$log" ] && check "ProgramName: Unknown" has_line "$log" "ProgramName: Unknown"
provisional="$(newest_log ZVSolvane)"
check "provisional log holds every failed strategy" test -n "$provisional"
if [ -n "$provisional" ]; then
  check "  ReadFromMsiDB failed" has_line "$provisional" "ReadFromMsiDB failed"
  check "  ReadFromWin32_Products failed" has_line "$provisional" "ReadFromWin32_Products failed"
fi

# --- A stub names the product in its own version resource --------------------
remove_logs
wine_out "$ZV_LAUNCH" "$stub" -UpdateSilent >/dev/null
log="$(newest_log "Photo Stub")"
check "the stub's log is named after its ProductName" test -n "$log"
if [ -n "$log" ]; then
  check "stub ProgramName" has_line "$log" "ProgramName: Photo Stub"
  check "stub version from ProductVersion" has_line "$log" "ProgramVersionNumber: 3.0.1"
  check "stub language from Comments" has_line "$log" "ProgramLanguage: 1031"
  check "IsStubExe: 1" has_line "$log" "IsStubExe: 1"
fi

finish
