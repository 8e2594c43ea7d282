#!/usr/bin/env bash
# An interactive check-only run on a virtual screen: the real dialog under
# Wine's X11 driver on Xvfb asks solvane-server, shows the offered update
# ("Install", the version, "Not now"), is photographed, and is closed with
# "Not now" and Yes to the close question, which ends the run with 2.
# Runs in a throw-away copy of the Wine prefix with its own wineserver, so the
# headless tests' wineserver (null driver) is left as it is.
source "$(dirname "${BASH_SOURCE[0]}")/x11-session.sh"

title="Zarvo Solvane 9.3.4"
product_key='HKCU\Software\Zarvo\Zarvo Solvane\Photo Tool'
version_key="$product_key\\6.2.1"
screenshot="${ZV_SCREENSHOT:-$e2e_root/build/screenshots/update-available.png}"
logs="$(log_dir)"
if [ ! -f "$x11_tools/zvdialog.exe" ]; then
  echo "FAIL $x11_tools/zvdialog.exe is missing (build the zvdialog target)"
  exit 1
fi

start_service main --catalogue "$e2e_root/server/sample/catalogue.xml"
reg_add 'HKCU\Software\Zarvo\Zarvo Solvane' DebugUrl_v2 REG_SZ "http://127.0.0.1:$main_http/Solvane/"
reg_delete_key "$product_key"
ignored_version() {  # IgnoreProductVersionUpdate as reg export writes it
  # The client stores texts without their terminating zero; reg query shows an
  # empty one as stray characters, reg export as hex(1): with no bytes.
  local file="$service_dir/version.reg"
  rm -f "$file"
  wine_out reg export "$version_key" "$(wine_out winepath -w "$file" | tail -n1)" /reg:64 /y >/dev/null
  iconv -f UTF-16 -t UTF-8 "$file" 2>/dev/null | tr -d '\r' | sed -n 's/^"IgnoreProductVersionUpdate"=//p'
}
# A version declined earlier: "Not now" without the box ticked clears it.
reg_add "$version_key" IgnoreProductVersionUpdate REG_SZ 6.0.0
check "planted the declined version 6.0.0 (got '$(ignored_version)')" test "$(ignored_version)" = '"6.0.0"'
rm -f "$logs"/*_"Photo Tool".log

code_file="$service_dir/exit-code"
run_solvane -ProgramName 'Photo Tool' -ProgramVersion 6.2.1 -Language 1033 -InstalledLocation 'C:\Tools\Photo' \
  -QuickCheck >"$code_file" &
run_pid=$!

# --- The update-available state on the screen -----------------------------
controls="$(x11_dialog wait "$title" 128 30000)"  # UPDATE_NOW_BUTTON enabled: state 4
check "the dialog reaches the update-available state within 30 s" test -n "$controls"
control() {  # control ID: "shown|hidden<TAB>enabled|disabled<TAB>text" of one control
  awk -F'\t' -v id="$1" '$1 == id { print $2 "\t" $3 "\t" $4 }' <<<"$controls"
}
window_id="$(x11_window_id "$title")"
check "an X window titled \"$title\" is on the screen" test -n "$window_id"
check "UPDATE_NOW_BUTTON shows \"Install\", enabled" test "$(control 128)" = $'shown\tenabled\tInstall'
check "LBL_SERVER_VERSION shows the offered version 6.3.0" test "$(control 1013)" = $'shown\tenabled\t6.3.0'
check "LBL_SERVER_VERSION_TEXT shows \"Available version:\"" \
  test "$(control 1010)" = $'shown\tenabled\tAvailable version:'
check "CLOSE_BUTTON shows \"Not now\", enabled" test "$(control 129)" = $'shown\tenabled\tNot now'
check "CONTINUE_BUTTON is hidden in its place" bash -c '[[ "$1" == hidden* ]]' _ "$(control 130)"
check "the message asks whether to install" \
  bash -c '[[ "$1" == "shown"*"A more up-to-date program version is available."* ]]' _ "$(control 1004)"
check "CHK_DONT_SHOW_AGAIN is hidden outside a silent check" bash -c '[[ "$1" == hidden* ]]' _ "$(control 1006)"

rm -f "$screenshot"
x11_screenshot "$screenshot"
check "screenshot saved as a 1024x768 PNG: $screenshot" \
  bash -c 'file "$1" | grep -q "PNG image data, 1024 x 768"' _ "$screenshot"
echo "screenshot: $screenshot"

# --- "Not now", then Yes to the close question -----------------------------
x11_dialog click "$title" 129 >/dev/null
question="$(x11_dialog answer "$title" 6 10000)"  # IDYES
check "\"Not now\" asks \"End Zarvo Solvane\"" bash -c 'grep -qx "caption: End Zarvo Solvane" <<<"$1"' _ "$question"
check "with the question \"Do you really want to end Zarvo Solvane?\"" \
  bash -c 'grep -qx "text: Do you really want to end Zarvo Solvane?" <<<"$1"' _ "$question"

if ! wait_for_run 15; then
  echo "FAIL the run did not end within 15 s of the answer"
  exit 1
fi
code="$(cat "$code_file")"
check "the run ends with 2 (got '$code')" test "$code" = 2

# --- What the run left behind ---------------------------------------------
log="$(ls -t "$logs"/*_"Photo Tool".log 2>/dev/null | head -n1)"
messages="$(tr -d '\r' <"$log" 2>/dev/null | sed -E 's/^.*ZVSV:\[08[0-9a-f]+\] //')"
check "the log ends with ExitCode 2" test "$(tail -n1 <<<"$messages")" = "ExitCode 2"
check "no error was logged (in a log that exists)" bash -c '[ -s "$1" ] && ! grep -q " ERR: " "$1"' _ "$log"
check "the service received one QuickCheck for Photo Tool" \
  test "$(dump_field "$main_db" QuickCheck ProgramName)" = "Photo Tool"
check "the declined-version value was cleared, not deleted (got '$(ignored_version)')" \
  bash -c '[ "$1" = "hex(1):" ] || [ "$1" = "\"\"" ]' _ "$(ignored_version)"
reg_delete_key "$product_key"

finish
