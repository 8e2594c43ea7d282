# Visible Wine runs for scripts: a throw-away copy of the project's Wine
# prefix that uses the X11 graphics driver, on an Xvfb display or on the
# given one, with its own wineserver. The project's prefix and its
# wineserver (null driver, used by every headless test) are never touched.
# Source it, call x11_start, and make sure x11_stop runs on every exit path
# (an EXIT trap: bash runs it on INT and TERM too).
#
#   x11_start [use-display]  sets x11_display and x11_prefix; starts Xvfb
#                            unless "use-display" is given and DISPLAY is set.
#                            On failure it says why on stderr, removes what it
#                            made (copy, Xvfb) and returns 1.
#   x11_wine PROGRAM ARGS... runs a Windows program there; output without CR
#   x11_dialog ARGS...       runs tools/zvdialog.exe (built as zvdialog.exe
#                            next to $x11_tools) with those arguments
#   x11_window_id TITLE      the X window id of the visible window TITLE
#   x11_screenshot FILE [ID] saves the screen (or the X window ID) as PNG
#   x11_stop                 ends the wineserver of the copy, Xvfb, and
#                            removes the copy
#
# The copy lives in $x11_copies (build/x11-prefixes unless the caller sets
# it), a folder of its own per run named after the calling script's process
# id. Next to the project's prefix, so the large system folders can be hard
# links; where the file system refuses them (another file system, linking
# not allowed) they are copied instead, as reflinks where possible.
# TMPDIR must stay as it was at x11_start while Wine runs in the copy: the
# copy's wineserver is found through it (see x11_in_copy).

x11_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
x11_display=""
x11_prefix=""
x11_xvfb_pid=""
x11_tools="${x11_tools:-}"  # folder with zvdialog.exe; set by the caller
x11_copies="${x11_copies:-$x11_root/build/x11-prefixes}"
x11_run=""            # this run's folder in $x11_copies: the prefix and Xvfb's display number
x11_cp_pid=""         # a copy in progress, ended by x11_stop
x11_cp_errors=""
x11_server_started=""  # the copy's wineserver was started
x11_tmp=""             # TMPDIR of the copy's Wine processes (see x11_wine)

x11_start() {
  local source="${ZV_WINEPREFIX:-$x11_root/build/wineprefix}"
  if [ ! -f "$source/.zv-ready" ]; then
    echo "x11: no Wine prefix at $source (run scripts/setup)" >&2
    return 1
  fi
  x11_stop  # a copy left by an earlier x11_start of this script
  x11_make_run_folder || return 1

  if [ "${1:-}" = use-display ] && [ -n "${DISPLAY:-}" ]; then
    x11_display="$DISPLAY"
  else
    local fdfile="$x11_run/display"
    # -displayfd: the server picks a free display and writes its number.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
    x11_xvfb_pid=$!
    for _ in $(seq 1 100); do
      [ -s "$fdfile" ] && break
      kill -0 "$x11_xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    [ -s "$fdfile" ] || { x11_fail "Xvfb did not start"; return 1; }
    x11_display=":$(tr -dc '0-9' <"$fdfile")"
  fi

  x11_copy_prefix "$source" || return 1
  # Before any Wine process runs in it: the X11 driver, and windows that
  # Wine frames itself (there is no window manager on Xvfb to draw titles).
  if ! sed -i 's/^"Graphics"="null"$/"Graphics"="x11"/' "$x11_prefix/user.reg" ||
    ! grep -qx '"Graphics"="x11"' "$x11_prefix/user.reg" ||
    ! printf '\n[Software\\\\Wine\\\\X11 Driver]\n"Managed"="N"\n' >>"$x11_prefix/user.reg"; then
    x11_fail "cannot switch the copy at $x11_prefix to the X11 driver"
    return 1
  fi
  x11_tmp="${TMPDIR:-/tmp}"
  x11_server_started=1
  x11_in_copy wineserver -p 2>/dev/null || true
}

# Makes $x11_run in $x11_copies. Retried: another script's x11_stop may
# remove the shared folder between its mkdir and the mktemp.
x11_make_run_folder() {
  local made=""
  for _ in 1 2 3; do
    if made="$( { mkdir -p "$x11_copies" && mktemp -d "$x11_copies/$$.XXXXXX"; } 2>&1)"; then
      x11_run="$made"
      x11_prefix="$x11_run/prefix"
      return 0
    fi
  done
  echo "x11: cannot make a folder for the prefix copy in $x11_copies: $made" >&2
  return 1
}

# Copies the prefix at $1 to $x11_prefix: Windows' system folders as hard
# links (Wine only reads them), everything else (registry, user folders) as
# real copies.
x11_copy_prefix() {
  local source="$1" entry
  mkdir "$x11_prefix" "$x11_prefix/drive_c" || { x11_fail "cannot make $x11_prefix"; return 1; }
  for entry in "$source"/* "$source"/.[!.]*; do
    [ -e "$entry" ] || continue
    case "$(basename "$entry")" in
      drive_c | wineserver) ;;  # wineserver: the running server's socket folder
      *) x11_cp "$x11_prefix" "$entry" || { x11_copy_failed; return 1; } ;;
    esac
  done
  for entry in "$source"/drive_c/*; do
    [ "$(basename "$entry")" = windows ] || x11_cp "$x11_prefix/drive_c" "$entry" || { x11_copy_failed; return 1; }
  done
  mkdir "$x11_prefix/drive_c/windows" || { x11_fail "cannot make $x11_prefix/drive_c/windows"; return 1; }
  local linking_refused=""
  for entry in "$source"/drive_c/windows/*; do
    case "$(basename "$entry")" in
      system32 | syswow64 | winsxs)
        [ -z "$linking_refused" ] && x11_cp "$x11_prefix/drive_c/windows" -l "$entry" && continue
        if [ -z "$linking_refused" ]; then
          linking_refused=1
          echo "x11: hard links refused (${x11_cp_errors%%$'\n'*}); copying the system folders instead" >&2
        fi
        rm -rf "$x11_prefix/drive_c/windows/$(basename "$entry")"
        x11_cp "$x11_prefix/drive_c/windows" --reflink=auto "$entry" || { x11_copy_failed; return 1; }
        ;;
      *) x11_cp "$x11_prefix/drive_c/windows" "$entry" || { x11_copy_failed; return 1; } ;;
    esac
  done
}

# x11_cp FOLDER [CP OPTIONS...] ENTRY: cp -a of ENTRY into FOLDER; its
# first error lines in $x11_cp_errors (kept in memory: the target may be
# full). cp's process id is kept so that x11_stop can end a copy that an
# interrupt cut short before it removes the folder.
x11_cp() {
  local folder="$1" fd rc
  shift
  exec {fd}< <(exec cp -a "$@" "$folder/" 2>&1 >/dev/null)
  x11_cp_pid=$!
  x11_cp_errors="$(awk 'NR <= 3 { print } END { if (NR > 3) print "... and " NR - 3 " more" }' <&"$fd")"
  wait "$x11_cp_pid"
  rc=$?
  exec {fd}<&-
  x11_cp_pid=""
  return "$rc"
}

x11_copy_failed() {  # reports the errors of the last x11_cp and cleans up
  x11_fail "cannot copy the Wine prefix to $x11_prefix:"$'\n'"${x11_cp_errors:-cp failed without a message}"
}

x11_fail() {  # says why x11_start failed and removes what it made
  echo "x11: $1" >&2
  x11_stop
}

# Runs a command with the copy's Wine settings. Debian's wineserver keeps its
# socket folder in $TMPDIR and Wine looks for it there: with another TMPDIR
# a second wineserver would start on the same prefix. Callers that run Wine
# in the copy themselves (ZV_WINEPREFIX=$x11_prefix) keep their TMPDIR too.
x11_in_copy() { WINEPREFIX="$x11_prefix" DISPLAY="$x11_display" TMPDIR="$x11_tmp" "$@"; }

x11_wine() {
  local out rc
  out="$(mktemp)"
  x11_in_copy env WINEDEBUG=-all wine "$@" >"$out" 2>/dev/null </dev/null
  rc=$?
  tr -d '\r' <"$out"
  rm -f "$out"
  return $rc
}

x11_dialog() { x11_wine "$x11_tools/zvdialog.exe" "$@"; }

x11_window_id() { DISPLAY="$x11_display" xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }

x11_screenshot() {
  mkdir -p "$(dirname "$1")"
  local what=(-root)
  [ -n "${2:-}" ] && what=(-id "$2")
  xwd "${what[@]}" -silent -display "$x11_display" | convert xwd:- "png:$1"
}

x11_stop() {
  if [ -n "$x11_cp_pid" ]; then
    kill "$x11_cp_pid" 2>/dev/null || true
    wait "$x11_cp_pid" 2>/dev/null || true
    x11_cp_pid=""
  fi
  if [ -n "$x11_server_started" ]; then
    x11_in_copy wineserver -k 2>/dev/null || true
    x11_in_copy wineserver -w 2>/dev/null || true
    # The server leaves its socket folder behind; the copy names it.
    local socket_folder
    socket_folder="$(cat "$x11_prefix/wineserver" 2>/dev/null)"
    [ -n "$x11_tmp" ] && [[ "$socket_folder" =~ ^wine-[A-Za-z0-9]+$ ]] && rm -rf "$x11_tmp/$socket_folder"
    x11_server_started=""
  fi
  if [ -n "$x11_xvfb_pid" ]; then
    kill "$x11_xvfb_pid" 2>/dev/null || true
    wait "$x11_xvfb_pid" 2>/dev/null || true
    x11_xvfb_pid=""
  fi
  if [ -n "$x11_run" ]; then
    rm -rf "$x11_run"
    rmdir "$x11_copies" 2>/dev/null || true  # the last copy of all scripts
    x11_run=""
  fi
  x11_prefix=""
  x11_display=""
  x11_tmp=""
}
