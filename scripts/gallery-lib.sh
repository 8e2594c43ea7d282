# shellcheck shell=bash
# The runs behind scripts/gallery: one function per pictured state, each
# starting the client in the state's way (an installed version of the
# gallery catalogue, options, fault modes), driving the dialog with
# tools/zvdialog.cpp to that state and saving the window as a PNG. Sourced
# by scripts/gallery after tools/x11-wine.sh, with $build, $work and
# $service_url set.

# gallery_language en|de|ja: the language's system (German: de_DE.UTF-8;
# Japanese: ja_JP.UTF-8 with the dialog fonts substituted by IPA PGothic),
# a fresh copy of the Wine prefix on its own virtual screen, pointed at the
# service; sets gallery_lcid, gallery_display (the product's display name),
# title, and gallery_expected (what gallery_system should say).
gallery_language() {
  case "$1" in
    en) gallery_lcid=1033 gallery_display="Photo Tool" title="Zarvo Solvane 9.3.4" gallery_locale=C.UTF-8
      gallery_expected="code page 1252, system language 1033" ;;
    de) gallery_lcid=1031 gallery_display="Photo Tool" title="Zarvo Solvane 9.3.4" gallery_locale=de_DE.UTF-8
      gallery_expected="code page 1252, system language 1031" ;;
    ja) gallery_lcid=1041 gallery_display="フォトツール" title="ザルボ・ソルバネ 9.3.4" gallery_locale=ja_JP.UTF-8
      gallery_expected="code page 932, system language 1041" ;;
  esac
  # Wine takes the code page and the system language from the locale of
  # the processes, the wineserver's included.
  export LANG="$gallery_locale" LC_ALL="$gallery_locale"
  x11_start || return 1
  x11_wine reg add 'HKCU\Software\Zarvo\Zarvo Solvane' /v DebugUrl_v2 /t REG_SZ /d "$service_url" /f /reg:64 >/dev/null
  if [ "$1" = ja ]; then
    # Wine's dialog font has no Japanese glyphs: the dialog's fonts (and the
    # Japanese system's UI font, which Wine does not ship) become IPA
    # PGothic, the proportional IPA Gothic.
    local font view
    for font in "MS Shell Dlg" "MS Shell Dlg 2" "MS UI Gothic"; do
      for view in 64 32; do
        x11_wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
          /v "$font" /t REG_SZ /d IPAPGothic /f "/reg:$view" >/dev/null
      done
    done
  fi
}

# gallery_system: "code page N, system language N" of the copy, as Wine
# and the client saw it: the ANSI code page Wine registered for the locale,
# and the system language the client logged in its request ("Os Language").
gallery_system() {
  local code_page temp log language
  code_page="$(x11_wine reg query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP |
    awk '$1 == "ACP" { print $3 }')"
  temp="$(x11_wine cmd /c echo %TEMP% | tail -n1)"
  log="$(ls -t "$(x11_wine winepath -u "$temp" | tail -n1)/ZV Software/ZV Solvane/"*_"Photo Tool".log 2>/dev/null |
    head -n1)"
  language="$(LC_ALL=C sed -n 's/.*Os Language: \([0-9]*\).*/\1/p' "$log" 2>/dev/null | tail -n1)"
  echo "code page ${code_page:-?}, system language ${language:-?}"
}

gallery_language_done() {
  x11_stop
  unset LANG LC_ALL
}

# run_client VERSION [OPTIONS...]: starts a run for the installed version
# VERSION of Photo Tool in the background ($run_pid).
run_client() {
  local version="$1"
  shift
  x11_wine "$build/zvlaunch.exe" "$build/ZVSolvane.exe" -ProgramName "Photo Tool" -DisplayName "$gallery_display" \
    -ProgramVersion "$version" -Language "$gallery_lcid" -InstalledLocation 'C:\Tools\Photo' "$@" \
    >"$work/exit-code" &
  run_pid=$!
}

# end_run: ends the open run as a user would (the close button, Yes where
# the close question comes), or, when that does not end it, with its
# wineserver.
end_run() {
  [ -n "$run_pid" ] || return 0
  if kill -0 "$run_pid" 2>/dev/null; then
    x11_dialog click "$title" 129 >/dev/null 2>&1
    x11_dialog answer "$title" 6 2000 >/dev/null 2>&1
    for _ in $(seq 1 100); do
      kill -0 "$run_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$run_pid" 2>/dev/null && x11_in_copy wineserver -k 2>/dev/null
  fi
  wait "$run_pid" 2>/dev/null
  run_pid=""
}

# listing [CONTROL] [TIMEOUT_MS]: the dialog's controls once CONTROL (the
# message text by default) is shown and enabled.
listing() { x11_dialog wait "$title" "${1:-1004}" "${2:-1000}"; }

field() {  # field LISTING ID: the text (or "position N") of one control
  awk -F'\t' -v id="$2" '$1 == id { print $4 }' <<<"$1"
}
shown() {  # shown LISTING ID: the control is visible
  [ "$(awk -F'\t' -v id="$2" '$1 == id { print $2 }' <<<"$1")" = shown ]
}

# settled SECONDS OLD_MESSAGE...: waits (30 s at most) until the message
# text is none of the old ones and has stayed the same for SECONDS.
settled() {
  local quiet_for="$1" listed message previous="" since=0 deadline=$((SECONDS + 30))
  shift
  while [ "$SECONDS" -lt "$deadline" ]; do
    listed="$(listing)" || continue
    message="$(field "$listed" 1004)"
    local old is_old=""
    for old; do [ "$message" = "$old" ] && is_old=1; done
    if [ -n "$is_old" ] || [ "$message" != "$previous" ]; then
      previous="$message"
      since=$SECONDS
      [ -n "$is_old" ] && previous=""
    elif [ $((SECONDS - since)) -ge "$quiet_for" ]; then
      return 0
    fi
    sleep 0.3
  done
  echo "gallery: the dialog did not settle on a new message (last: '$previous')" >&2
  return 1
}

# The texts of passing states, learnt from the runs that picture them (in
# the order of scripts/gallery: checking first, the update in progress
# before the failure): the result states are told from them.
connecting_text=""
in_progress_text=""

visible_windows() { DISPLAY="$x11_display" xdotool search --onlyvisible --name '' 2>/dev/null | sort; }

# shoot FILE WINDOW...: the X windows together (a message box over its
# dialog), each taken from its own contents and laid over the screen region
# they cover, once each of them is painted (a window just mapped is black at
# first). A message box has contents of its own that a picture of the whole
# screen shows as black.
shoot() {
  local file="$1" id left=100000 top=100000 right=0 bottom=0 windows=() offsets=()
  shift
  sleep 0.5  # a window that just changed paints first
  for id; do
    [ -n "$id" ] || { echo "gallery: no window for $file" >&2; return 1; }
    local X Y WIDTH HEIGHT WINDOW SCREEN
    eval "$(DISPLAY="$x11_display" xdotool getwindowgeometry --shell "$id")"
    windows+=("$id")
    offsets+=("$X $Y")
    [ "$X" -lt "$left" ] && left=$X
    [ "$Y" -lt "$top" ] && top=$Y
    [ $((X + WIDTH)) -gt "$right" ] && right=$((X + WIDTH))
    [ $((Y + HEIGHT)) -gt "$bottom" ] && bottom=$((Y + HEIGHT))
  done
  local i painted layers=()
  for _ in $(seq 1 20); do
    painted=1
    layers=()
    for i in "${!windows[@]}"; do
      xwd -id "${windows[i]}" -silent -display "$x11_display" | convert xwd:- "png:$work/window-$i.png" || return 1
      [ "$(convert "$work/window-$i.png" -format '%[fx:mean > 0.2]' info:)" = 1 ] || painted=""
      read -r X Y <<<"${offsets[i]}"
      layers+=("$work/window-$i.png" -geometry "+$((X - left))+$((Y - top))" -composite)
    done
    [ -n "$painted" ] && break
    sleep 0.3
  done
  [ -n "$painted" ] || echo "gallery: note: $file may show a window not yet painted" >&2
  xwd -root -silent -display "$x11_display" |
    convert xwd:- -crop "$((right - left))x$((bottom - top))+$left+$top" +repage "${layers[@]}" \
      -strip "png:$file.part" && mv "$file.part" "$file"
}

dialog_window() { x11_window_id "$title"; }

# Shoots the dialog once its message has moved on from the connecting text
# and stays: the state a finished check leads to.
shoot_result() {
  settled 1 "$connecting_text" || return 1
  shoot "$1" "$(dialog_window)"
}

# --- The states ----------------------------------------------------------------

# Checking: the answer is delayed, the dialog says it is connecting.
picture_checking() {
  run_client 6.1.0 -QuickCheck
  local listed
  listed="$(listing 1004 60000)" || return 1
  connecting_text="$(field "$listed" 1004)"
  shoot "$1/checking.png" "$(dialog_window)"
}

# Preparing: a normal run is offered the worker, whose slow download keeps
# the dialog at "Prepare update check".
picture_prepare_check() {
  run_client 6.2.1
  shoot_result "$1/prepare-check.png"
}

picture_update_available() {
  run_client 6.2.1 -QuickCheck
  listing 128 30000 >/dev/null || return 1
  shoot "$1/update-available.png" "$(dialog_window)"
}

# The close question: "Not now" in the update offer asks before it ends.
picture_close_question() {
  run_client 6.2.1 -QuickCheck
  listing 128 30000 >/dev/null || return 1
  local before box=""
  before="$(visible_windows)"
  x11_dialog click "$title" 129 >/dev/null
  for _ in $(seq 1 50); do
    box="$(comm -13 <(echo "$before") <(visible_windows) | head -n1)"
    [ -n "$box" ] && break
    sleep 0.2
  done
  shoot "$1/close-question.png" "$(dialog_window)" "$box" || return 1
  x11_dialog answer "$title" 6 5000 >/dev/null
}

# The upgrade offer, its first choice ticked.
picture_upgrade_offer() {
  run_client 5.9.0 -QuickCheck
  listing 1024 30000 >/dev/null || return 1
  x11_dialog click "$title" 1024 >/dev/null
  listing 130 30000 >/dev/null || return 1
  shoot "$1/upgrade-offer.png" "$(dialog_window)"
}

# The upgrade hint: "Remind me later" in the offer leads to the update offer,
# which carries the hint with the upgrade-information link.
picture_upgrade_hint() {
  run_client 5.9.0 -QuickCheck
  listing 1023 30000 >/dev/null || return 1
  x11_dialog click "$title" 1023 >/dev/null
  listing 130 30000 >/dev/null || return 1
  x11_dialog click "$title" 130 >/dev/null
  local listed
  listed="$(listing 128 30000)" || return 1
  shown "$listed" 1017 || echo "gallery: note: no upgrade hint in $1/upgrade-hint.png (this build does not read the upgrade link)" >&2
  shoot "$1/upgrade-hint.png" "$(dialog_window)"
}

# The update in progress: Install, then the bar midway through the slow
# download of the worker.
picture_update_in_progress() {
  run_client 6.2.1 -QuickCheck
  listing 128 30000 >/dev/null || return 1
  x11_dialog click "$title" 128 >/dev/null
  local listed position
  for _ in $(seq 1 80); do
    listed="$(listing 1002 500)" || continue
    position="$(field "$listed" 1002)"
    position="${position#position }"
    if [ "$position" -ge 25 ] && [ "$position" -le 75 ]; then
      in_progress_text="$(field "$listed" 1004)"
      shoot "$1/update-in-progress.png" "$(dialog_window)"
      return
    fi
    [ "$position" -gt 75 ] && break
  done
  echo "gallery: the progress bar was not seen midway" >&2
  return 1
}

picture_no_update() {
  run_client 6.3.0 -QuickCheck
  shoot_result "$1/no-update.png"
}

# The success after a self-update: the restarted client finds no update.
picture_update_succeeded() {
  run_client 6.3.0 -QuickCheck -RestartAfterSelfUpdate
  shoot_result "$1/update-succeeded.png"
}

# The failure: the offered worker cannot be downloaded.
picture_update_failed() {
  run_client 6.2.2 -QuickCheck
  local listed
  listed="$(listing 128 30000)" || return 1
  x11_dialog click "$title" 128 >/dev/null
  # Past the update offer and the short update-in-progress state.
  settled 1 "$(field "$listed" 1004)" "$in_progress_text" || return 1
  shoot "$1/update-failed.png" "$(dialog_window)"
}

# The error display (the server refuses the request).
picture_error() {
  run_client 6.0.1 -QuickCheck
  shoot_result "$1/error.png"
}

# The post fails while the machine is offline.
picture_connection_failed() {
  export ZV_SOLVANE_TEST_OFFLINE=1
  run_client 6.0.2 -QuickCheck
  unset ZV_SOLVANE_TEST_OFFLINE
  shoot_result "$1/connection-failed.png"
}

# The post fails although the machine is online: maintenance.
picture_maintenance() {
  run_client 6.0.2 -QuickCheck
  shoot_result "$1/maintenance.png"
}
