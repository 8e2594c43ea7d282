# The start of an end-to-end test on a virtual screen: a throw-away copy of
# the Wine prefix with the X11 driver (tools/x11-wine.sh), lib.sh and
# service.sh pointed at it, and a cleanup that ends a run still open
# ($run_pid), the copy and the services. Source it first, with the test's
# arguments ($1 is the client, next to zvdialog.exe).
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
x11_tools="$(cd "$(dirname "$1")" && pwd)"
source "$here/../../tools/x11-wine.sh"
trap x11_stop EXIT
if ! x11_start; then
  echo "FAIL no copy of the Wine prefix on a virtual screen (x11_start says why above)"
  exit 1
fi
# From here on every Wine call of lib.sh goes to the copy on that screen.
export ZV_WINEPREFIX="$x11_prefix" DISPLAY="$x11_display"
source "$here/lib.sh"
source "$here/service.sh"
cleanup() {
  [ -n "${run_pid:-}" ] && kill "$run_pid" 2>/dev/null
  x11_stop  # ends the copy's wineserver and with it a dialog still open
  [ -n "${run_pid:-}" ] && wait "$run_pid" 2>/dev/null
  stop_services
}
trap cleanup EXIT

# Waits up to SECONDS for the run started in the background ($run_pid) to
# end and reaps it; false, with the run still going, when it did not end.
wait_for_run() {
  for _ in $(seq 1 $(($1 * 10))); do
    kill -0 "$run_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$run_pid" 2>/dev/null && return 1
  wait "$run_pid"
  run_pid=""
}
