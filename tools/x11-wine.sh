# Visible Wine runs for scripts: a throw-away copy of the project's Wine
# prefix that uses the X11 graphics driver, on an Xvfb display or on the
# given one, with its own wineserver. The project's prefix and its
# wineserver (null driver, used by every headless test) are never touched.
# Source it, call x11_start, and make sure x11_stop runs on every exit path.
#
#   x11_start [use-display]  sets x11_display and x11_prefix; starts Xvfb
#                            unless "use-display" is given and DISPLAY is set
#   x11_wine PROGRAM ARGS... runs a Windows program there; output without CR
#   x11_dialog ARGS...       runs tools/zvdialog.exe (built as zvdialog.exe
#                            next to $x11_tools) with those arguments
#   x11_window_id TITLE      the X window id of the visible window TITLE
#   x11_screenshot FILE [ID] saves the screen (or the X window ID) as PNG
#   x11_stop                 ends the wineserver of the copy, Xvfb, and
#                            removes the copy

x11_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
x11_display=""
x11_prefix=""
x11_xvfb_pid=""
x11_tools="${x11_tools:-}"  # folder with zvdialog.exe; set by the caller

x11_start() {
  local source="${ZV_WINEPREFIX:-$x11_root/build/wineprefix}"
  if [ ! -f "$source/.zv-ready" ]; then
    echo "x11: no Wine prefix at $source (run scripts/setup)" >&2
    return 1
  fi
  if [ "${1:-}" = use-display ] && [ -n "${DISPLAY:-}" ]; then
    x11_display="$DISPLAY"
  else
    local fdfile
    fdfile="$(mktemp)"
    # -displayfd: the server picks a free display and writes its number.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
    x11_xvfb_pid=$!
    for _ in $(seq 1 100); do
      [ -s "$fdfile" ] && break
      sleep 0.1
    done
    if [ ! -s "$fdfile" ]; then
      echo "x11: Xvfb did not start" >&2
      rm -f "$fdfile"
      return 1
    fi
    x11_display=":$(tr -dc '0-9' <"$fdfile")"
    rm -f "$fdfile"
  fi

  # The copy: Windows' system folders as hard links (Wine only reads them),
  # everything else (registry, user folders) as real copies.
  x11_prefix="$(mktemp -d "${TMPDIR:-/tmp}/zv-x11-prefix.XXXXXX")"
  local entry
  for entry in "$source"/* "$source"/.[!.]*; do
    [ -e "$entry" ] || continue
    case "$(basename "$entry")" in
      drive_c | wineserver) ;;
      *) cp -a "$entry" "$x11_prefix/" ;;
    esac
  done
  mkdir -p "$x11_prefix/drive_c/windows"
  for entry in "$source"/drive_c/*; do
    [ "$(basename "$entry")" = windows ] || cp -a "$entry" "$x11_prefix/drive_c/"
  done
  for entry in "$source"/drive_c/windows/*; do
    case "$(basename "$entry")" in
      system32 | syswow64 | winsxs) cp -al "$entry" "$x11_prefix/drive_c/windows/" ;;
      *) cp -a "$entry" "$x11_prefix/drive_c/windows/" ;;
    esac
  done
  # Before any Wine process runs in it: the X11 driver, and windows that
  # Wine frames itself (there is no window manager on Xvfb to draw titles).
  sed -i 's/^"Graphics"="null"$/"Graphics"="x11"/' "$x11_prefix/user.reg"
  printf '\n[Software\\\\Wine\\\\X11 Driver]\n"Managed"="N"\n' >>"$x11_prefix/user.reg"
  WINEPREFIX="$x11_prefix" DISPLAY="$x11_display" wineserver -p 2>/dev/null || true
}

x11_wine() {
  local out rc
  out="$(mktemp)"
  WINEPREFIX="$x11_prefix" DISPLAY="$x11_display" WINEDEBUG=-all wine "$@" >"$out" 2>/dev/null </dev/null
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
  if [ -n "$x11_prefix" ]; then
    WINEPREFIX="$x11_prefix" wineserver -k 2>/dev/null || true
    WINEPREFIX="$x11_prefix" wineserver -w 2>/dev/null || true
    rm -rf "$x11_prefix"
    x11_prefix=""
  fi
  if [ -n "$x11_xvfb_pid" ]; then
    kill "$x11_xvfb_pid" 2>/dev/null || true
    wait "$x11_xvfb_pid" 2>/dev/null || true
    x11_xvfb_pid=""
  fi
}
