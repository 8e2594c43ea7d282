#!/usr/bin/env bash
# The throw-away X11 copy of the Wine prefix (tools/x11-wine.sh) when TMPDIR
# is on another file system than build/: x11_start makes the copy, a Wine
# program shows a window through the X11 driver in it, x11_stop removes it
# all. Where hard links are refused the system folders are copied instead.
# A copy or start-up that fails, and a script interrupted while copying,
# leave nothing behind: no copy, no Xvfb, no wineserver, no socket folder.
#
# The other file system is a tmpfs mounted here (as root), else /dev/shm;
# where neither exists the refused hard links are simulated by a cp that
# fails them the way a cross-device link fails.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# lib.sh with the caller's TMPDIR: Debian's Wine looks for the project's
# wineserver there, so only the copies below see the other TMPDIR.
source "$here/lib.sh"
source "$here/../../tools/x11-wine.sh"
source_prefix="$WINEPREFIX"
build_copies="$x11_copies"
work="$(mktemp -d)"
mounts=()
child=""
cleanup() {
  [ -n "$child" ] && kill "$child" 2>/dev/null
  x11_stop
  local dir
  for dir in "${mounts[@]}"; do umount "$dir" 2>/dev/null || umount -l "$dir"; done
  [ -n "${other:-}" ] && rm -rf "$other"
  rm -rf "$work"
}
trap cleanup EXIT

mount_tmpfs() {  # mount_tmpfs DIR [OPTIONS]: a tmpfs at DIR, unmounted at the end
  mkdir -p "$1" && mount -t tmpfs ${2:+-o "$2"} zv-x11-test "$1" 2>/dev/null && mounts+=("$1")
}
same_fs() { [ "$(stat -c %d "$1")" = "$(stat -c %d "$2")" ]; }
free_mib() { df --output=avail -BM "$1" | tail -n1 | tr -dc '0-9'; }

# --- Another file system ------------------------------------------------
other=""
if mount_tmpfs "$work/other"; then
  other_kind="a tmpfs mounted at $work/other"
  mkdir "$work/other/tmp"
  other_tmp="$work/other/tmp"
elif [ -d /dev/shm ] && [ -w /dev/shm ] && ! same_fs /dev/shm "$x11_root/build"; then
  other="$(mktemp -d /dev/shm/zv-x11-test.XXXXXX)"
  other_kind="/dev/shm"
  mkdir "$other/tmp"
  other_tmp="$other/tmp"
else
  other_kind=""
  mkdir "$work/tmp"
  other_tmp="$work/tmp"
fi
real_cp="$(command -v cp)"

# cp wrappers: one that refuses hard links as another file system does, one
# that fails every copy, one that copies slowly (for the interrupts).
mkdir "$work/refuse-links" "$work/failing-cp" "$work/slow-cp" "$work/failing-xvfb"
cat >"$work/refuse-links/cp" <<EOF
#!/usr/bin/env bash
refuse() {
  echo "cp: cannot create hard link '\${@: -1}...' to '...': Invalid cross-device link" >&2
  exit 1
}
for arg; do
  case "\$arg" in
    --link) refuse "\$@" ;;
    --*) ;;
    -*l*) refuse "\$@" ;;
  esac
done
exec "$real_cp" "\$@"
EOF
cat >"$work/failing-cp/cp" <<'EOF'
#!/usr/bin/env bash
echo "cp: error reading '${@: -2:1}': Input/output error" >&2
exit 1
EOF
cat >"$work/slow-cp/cp" <<EOF
#!/usr/bin/env bash
# Writes into the target, says it is copying, and never finishes.
touch "\${@: -1}/partial-file"
echo \$\$ >"$work/copying"
exec sleep 60
EOF
cat >"$work/failing-xvfb/Xvfb" <<'EOF'
#!/usr/bin/env bash
echo "Xvfb: cannot open the screen" >&2
exit 1
EOF
chmod +x "$work"/*/cp "$work/failing-xvfb/Xvfb"

export TMPDIR="$other_tmp"
if [ -n "$other_kind" ]; then
  echo "TMPDIR=$TMPDIR, on $other_kind; build/ is on another file system"
else
  echo "TMPDIR=$TMPDIR; no other file system here: refused hard links are simulated"
fi

# --- What must be gone after x11_stop or a failed x11_start -------------
processes_in() {  # process ids whose working folder is in $1 (a wineserver's socket folder)
  local p
  for p in /proc/[0-9]*; do
    [[ "$(readlink "$p/cwd" 2>/dev/null)" == "$1"/* ]] && echo "${p#/proc/}"
  done
}
check_nothing_left() {  # check_nothing_left WHAT COPIES-FOLDER [PID-OF-THE-SCRIPT]
  local what="$1" copies="$2" owner="${3:-$$}"
  check "$what: no copy of this script left in $copies" test -z "$(compgen -G "$copies/$owner.*")"
  check "$what: TMPDIR is empty" test -z "$(ls -A "$TMPDIR")"
  check "$what: no process works in TMPDIR (the copy's wineserver)" test -z "$(processes_in "$TMPDIR")"
  check "$what: no Xvfb of this script runs" test -z "$(pgrep -P "$$" -x Xvfb)"
}
gone() { ! kill -0 "$1" 2>/dev/null; }
same_file() { [ "$(stat -c %i "$1")" = "$(stat -c %i "$2")" ]; }
system_file=drive_c/windows/system32/kernel32.dll
driver_of_copy() {
  x11_wine reg query 'HKCU\Software\Wine\Drivers' /v Graphics | awk '$1 == "Graphics" { print $3 }'
}

# --- The copy in build/, with hard links ----------------------------------
x11_start 2>"$work/stderr"
rc=$?
check "x11_start succeeds with TMPDIR on another file system (stderr: $(head -c 300 "$work/stderr"))" test "$rc" = 0
if [ "$rc" = 0 ]; then
  copy="$x11_prefix"
  check "the copy is in build/x11-prefixes, not in TMPDIR" \
    bash -c '[[ "$1" == "$2"/* ]]' _ "$copy" "$build_copies"
  check "its system folders are hard links of the project's prefix" \
    same_file "$copy/$system_file" "$source_prefix/$system_file"
  check "a Wine program runs in the copy" test "$(x11_wine cmd /c echo ok | tail -n1)" = ok
  check "the copy uses the X11 driver (got '$(driver_of_copy)')" test "$(driver_of_copy)" = x11
  x11_wine notepad >/dev/null &
  notepad_pid=$!
  window=""
  for _ in $(seq 1 150); do
    window="$(x11_window_id "Untitled - Notepad")"
    [ -n "$window" ] && break
    sleep 0.1
  done
  check "a Wine window shows on the X display $x11_display" test -n "$window"
  x11_stop
  for _ in $(seq 1 50); do kill -0 "$notepad_pid" 2>/dev/null || break; sleep 0.1; done
  check "x11_stop ends the program still open in the copy" gone "$notepad_pid"
  wait "$notepad_pid" 2>/dev/null
  check "x11_stop removes the copy" test ! -e "$copy"
fi
check_nothing_left "after x11_stop" "$build_copies"

# --- Hard links refused: the system folders are copied ---------------------
# Really on the other file system where it has room for the copy (1.3 GB),
# else with a cp that refuses the links.
copies="$build_copies"
path="$PATH"
if [ -n "$other_kind" ] && [ "$(free_mib "$TMPDIR")" -gt 3072 ]; then
  copies="$(dirname "$TMPDIR")/copies"
  how="the copy on $other_kind"
else
  path="$work/refuse-links:$PATH"
  how="cp refusing hard links"
fi
PATH="$path" x11_copies="$copies" x11_start 2>"$work/stderr"
rc=$?
check "refused hard links ($how): x11_start succeeds (stderr: $(head -c 300 "$work/stderr"))" test "$rc" = 0
check "refused hard links: one note on stderr that the system folders are copied" \
  test "$(grep -c 'x11: hard links refused (.*Invalid cross-device link); copying the system folders instead' "$work/stderr")" = 1
if [ "$rc" = 0 ]; then
  copy="$x11_prefix"
  check "refused hard links: the system folders are copies" \
    bash -c '! [ "$(stat -c %i "$1")" = "$(stat -c %i "$2")" ] && cmp -s "$1" "$2"' _ \
    "$copy/$system_file" "$source_prefix/$system_file"
  check "refused hard links: a Wine program runs in the copy" test "$(x11_wine cmd /c echo ok | tail -n1)" = ok
  check "refused hard links: the copy uses the X11 driver" test "$(driver_of_copy)" = x11
  x11_stop
  check "refused hard links: x11_stop removes the copy" test ! -e "$copy"
fi
check_nothing_left "refused hard links" "$copies"

# --- x11_start fails: a clear message, a non-zero return, nothing left -------
start_with_failing_cp() { PATH="$work/failing-cp:$PATH" x11_start; }
start_without_xvfb() { PATH="$work/failing-xvfb:$PATH" x11_start; }
start_without_copy_folder() { x11_copies="$work/a-file/copies" x11_start; }
start_on_full_target() { x11_copies="$work/full" x11_start; }
touch "$work/a-file"
# name | start function | copies folder | the message's first line | a later line
failed_starts=(
  "cp fails|start_with_failing_cp|$build_copies|x11: cannot copy the Wine prefix to $build_copies/$$.|Input/output error"
  "Xvfb does not start|start_without_xvfb|$build_copies|x11: Xvfb did not start|"
  "no folder for the copy|start_without_copy_folder|$work/a-file/copies|x11: cannot make a folder for the prefix copy in $work/a-file/copies|"
)
if mount_tmpfs "$work/full" size=1m; then
  failed_starts+=("the target is full|start_on_full_target|$work/full|x11: cannot copy the Wine prefix to $work/full/$$.|No space left on device")
else
  echo "skip the full target: no tmpfs can be mounted here"
fi
for entry in "${failed_starts[@]}"; do
  IFS='|' read -r name start copies headline cause <<<"$entry"
  "$start" 2>"$work/stderr"
  rc=$?
  check "$name: x11_start returns non-zero" test "$rc" != 0
  check "$name: it says \"$headline\" on stderr (got: $(head -n1 "$work/stderr"))" grep -qF -- "$headline" "$work/stderr"
  [ -n "$cause" ] && check "$name: with the cause \"$cause\"" grep -qF -- "$cause" "$work/stderr"
  check "$name: x11_prefix and x11_display are cleared" test -z "$x11_prefix$x11_display"
  check_nothing_left "$name" "$copies"
done

# --- Interrupted while copying -------------------------------------------
# A script like the callers (x11_stop in its EXIT trap) is stopped while
# its cp runs: by TERM, and by Ctrl-C (INT to its process group).
interrupt_cases=("TERM|kill -TERM \$child" "INT|kill -INT -- -\$child")
for entry in "${interrupt_cases[@]}"; do
  IFS='|' read -r signal send <<<"$entry"
  rm -f "$work/copying"
  set -m  # its own process group, as a job started from a terminal
  bash -c 'source "$1"; trap x11_stop EXIT; PATH="$2:$PATH" x11_start' _ \
    "$x11_root/tools/x11-wine.sh" "$work/slow-cp" 2>"$work/stderr" &
  child=$!
  set +m
  for _ in $(seq 1 100); do [ -s "$work/copying" ] && break; sleep 0.1; done
  check "$signal: the script is copying" test -s "$work/copying"
  cp_pid="$(cat "$work/copying" 2>/dev/null)"
  xvfb_pid="$(pgrep -P "$child" -x Xvfb)"
  check "$signal: with its Xvfb" test -n "$xvfb_pid"
  eval "$send"
  for _ in $(seq 1 100); do kill -0 "$child" 2>/dev/null || break; sleep 0.1; done
  check "$signal: the script ends" gone "$child"
  wait "$child" 2>/dev/null
  child_pid="$child"
  child=""
  check "$signal: its cp was ended" gone "${cp_pid:-0}"
  check "$signal: its Xvfb was ended" gone "${xvfb_pid:-0}"
  check_nothing_left "$signal" "$build_copies" "$child_pid"
done

finish
