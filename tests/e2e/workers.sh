# The workers of the hand-off tests, as the build made them from
# tools/zvworker.cpp: signed by the test publisher, by another publisher,
# signed and then changed, and unsigned. Source after service.sh; then
#   worker_files      the service's files folder: <kind>/ZVSolvaneWorker.exe
#                     for each kind, slow/ (the signed one again, for a
#                     slowed download) and adviewer/ZVAdViewer.exe
#   worker_catalogue  the catalogue to start the service with
#   offer URL [URL]   sets the worker (and ad viewer) offered from now on
# The worker writes what it received to $report and exits with $ZV_WORKER_EXIT.
workers="$(dirname "$ZV_EXE")/workers"
for kind in signed other tampered unsigned; do
  if [ ! -f "$workers/$kind/ZVSolvaneWorker.exe" ]; then
    echo "FAIL the build made no $kind worker at $workers/$kind"
    exit 1
  fi
done

worker_files="$service_dir/files"
for kind in signed other tampered unsigned; do
  mkdir -p "$worker_files/$kind"
  cp "$workers/$kind/ZVSolvaneWorker.exe" "$worker_files/$kind/"
done
mkdir -p "$worker_files/slow" "$worker_files/adviewer"
cp "$workers/signed/ZVSolvaneWorker.exe" "$worker_files/slow/"
# Any program serves as the ad viewer: the client only downloads it.
cp "$workers/unsigned/ZVSolvaneWorker.exe" "$worker_files/adviewer/ZVAdViewer.exe"

worker_catalogue="$service_dir/catalogue.xml"
sed 's|@OFFER@||' "$e2e_root/tests/e2e/catalogue-handoff.xml" >"$worker_catalogue"
# offer WORKER_URL [AD_VIEWER_URL]: what the service offers runs that send
# only the machine, from now on ("" for no worker). "{https}" in a URL is the
# service's HTTPS base. Call after start_service main.
offer() {
  local elements=""
  [ -n "$1" ] && elements="<SolvaneWorkerUrl>$1</SolvaneWorkerUrl>"
  [ -n "${2:-}" ] && elements="$elements<AdViewerUrl>$2</AdViewerUrl>"
  elements="${elements//\{https\}/https://127.0.0.1:$main_https/Solvane/}"
  sed "s|@OFFER@|$elements|" "$e2e_root/tests/e2e/catalogue-handoff.xml" >"$worker_catalogue"
  kill -HUP "${service_pids[-1]}"
  sleep 0.3
}

report="$service_dir/worker-report.txt"
export ZV_WORKER_REPORT
ZV_WORKER_REPORT="$(wine_out winepath -w "$report" | tail -n1)"
# The arguments the worker received, one per line (argv[1] on).
worker_args() { sed -n 's/^argv\[\([1-9][0-9]*\)\]=//p' "$report"; }
worker_started() { [ -f "$report" ]; }
