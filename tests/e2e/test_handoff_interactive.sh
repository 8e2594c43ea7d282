#!/usr/bin/env bash
# An interactive update on a virtual screen: the dialog offers the update,
# "Install" leads to the update-in-progress state, whose progress bar moves
# while the service drips the worker out slowly (photographed midway), and
# the signed worker is then started; the client ends with 0 at once (an
# interactive run does not wait for its worker).
source "$(dirname "${BASH_SOURCE[0]}")/x11-session.sh"
source "$here/workers.sh"

# About four seconds for the worker: 40 pieces, 100 ms apart.
size="$(stat -c %s "$worker_files/slow/ZVSolvaneWorker.exe")"
piece=$(((size + 39) / 40))
start_service main --catalogue "$worker_catalogue" --files "$worker_files" \
  --fault "/Solvane/slow/ZVSolvaneWorker.exe=drip:100:$piece"
reg_add 'HKCU\Software\Zarvo\Zarvo Solvane' DebugUrl_v2 REG_SZ "http://127.0.0.1:$main_http/Solvane/"

title="Zarvo Solvane 9.3.4"
# A picture for docs/screenshots/ is made with ZV_SCREENSHOT_DIR=docs/screenshots.
screenshot="${ZV_SCREENSHOT_DIR:-$e2e_root/build/screenshots}/update-in-progress.png"
logs="$(log_dir)"
rm -f "$logs"/*_"Install Tool".log
code_file="$service_dir/exit-code"
run_solvane -ProgramName 'Install Tool' -ProgramVersion 3.0.2 -Language 1033 -InstalledLocation 'C:\Tools\Install' \
  -QuickCheck >"$code_file" &
run_pid=$!

controls="$(x11_dialog wait "$title" 128 30000)"
check "the dialog offers the update within 30 s" test -n "$controls"
x11_dialog click "$title" 128 >/dev/null

# The progress bar while the worker drips in.
positions=()
shot=""
for _ in $(seq 1 60); do
  controls="$(x11_dialog wait "$title" 1002 500)" || { worker_started && break; continue; }
  position="$(awk -F'\t' '$1 == 1002 && $2 == "shown" { sub(/^position /, "", $4); print $4 }' <<<"$controls")"
  [ -n "$position" ] || continue
  positions+=("$position")
  if [ -z "$shot" ] && [ "$position" -ge 20 ] && [ "$position" -le 80 ]; then
    mkdir -p "$(dirname "$screenshot")"
    x11_screenshot "$screenshot" "$(x11_window_id "$title")"
    shot="$position"
  fi
  [ "$position" -ge 100 ] && break
done
echo "progress positions seen: ${positions[*]}"
distinct="$(printf '%s\n' "${positions[@]}" | sort -un | wc -l)"
check "the progress bar shows in state 6 and moves (${#positions[@]} readings, $distinct distinct)" test "$distinct" -ge 3
check "a picture of the bar midway ($shot %): $screenshot" bash -c '[ -n "$1" ] && file "$2" | grep -q "PNG image data"' _ "$shot" "$screenshot"

if ! wait_for_run 20; then
  wait "$run_pid"
  run_pid=""
fi
code="$(cat "$code_file")"
check "the client ends with 0 once the worker has started (got '$code')" test "$code" = 0
for _ in $(seq 1 50); do worker_started && break; sleep 0.1; done
check "the worker was started" worker_started
check "the worker received the product" grep -qx -- "-ProgramName" <(worker_args)
log="$(ls -t "$logs"/*_"Install Tool".log 2>/dev/null | head -n1)"
check "\"exitCodeApplication 0\" logged" grep -q "exitCodeApplication 0" "$log"
wine_out reg delete 'HKCU\Software\Zarvo\Zarvo Solvane' /v DebugUrl_v2 /f /reg:64 >/dev/null
reg_delete_key 'HKCU\Software\Zarvo\Zarvo Solvane\Install Tool'

finish
