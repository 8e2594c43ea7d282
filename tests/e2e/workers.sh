# The workers of the hand-off tests, as the build made them from
# tools/zvworker.cpp: signed by the test publisher, by another publisher,
# signed and then changed, and unsigned. Source after service.sh; then
#   worker_files      the service's files folder: <kind>/ZVSolvaneWorker.exe
#                     for each kind, slow/ (the signed one again, for a
#                     slowed download) and adviewer/ZVAdViewer.exe
#   worker_catalogue  a copy of catalogue-handoff.xml to start the service with
#   use_https_base    after start_service main: puts the HTTPS base URL into
#                     the catalogue and has the service read it again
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
printf 'ad viewer of the hand-off tests\n' >"$worker_files/adviewer/ZVAdViewer.exe"

worker_catalogue="$service_dir/catalogue.xml"
cp "$e2e_root/tests/e2e/catalogue-handoff.xml" "$worker_catalogue"
use_https_base() {
  sed -i "s|@HTTPS@|https://127.0.0.1:$main_https/Solvane/|" "$worker_catalogue"
  kill -HUP "${service_pids[-1]}"
  sleep 0.5
}

report="$service_dir/worker-report.txt"
export ZV_WORKER_REPORT
ZV_WORKER_REPORT="$(wine_out winepath -w "$report" | tail -n1)"
# The arguments the worker received, one per line (argv[1] on).
worker_args() { sed -n 's/^argv\[\([1-9][0-9]*\)\]=//p' "$report"; }
worker_started() { [ -f "$report" ]; }
