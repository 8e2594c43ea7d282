# Starts solvane-server instances for an end-to-end test and stops them when
# the test ends. Source after lib.sh.
ZV_SERVER_BIN="${ZV_SERVER_BIN:-$e2e_root/build/native/server/solvane-server}"
service_dir="$(mktemp -d)"
service_pids=()
stop_services() {
  for pid in "${service_pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${service_pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$service_dir"
}
trap stop_services EXIT

# start_service NAME ARGS...: starts one instance on free ports and sets
# NAME_http, NAME_https and NAME_db.
start_service() {
  local name="$1"
  shift
  local ready="$service_dir/$name.ready" db="$service_dir/$name.sqlite"
  ASAN_OPTIONS=detect_leaks=0 "$ZV_SERVER_BIN" --db "$db" --port 0 --https-port 0 --ready-file "$ready" \
    --files "$e2e_root/server/sample/files" "$@" >"$service_dir/$name.log" 2>&1 &
  service_pids+=($!)
  for _ in $(seq 1 100); do
    [ -f "$ready" ] && break
    sleep 0.1
  done
  if [ ! -f "$ready" ]; then
    echo "solvane-server did not start:"
    cat "$service_dir/$name.log"
    exit 1
  fi
  printf -v "${name}_http" '%s' "$(sed -n 's/^http=//p' "$ready")"
  printf -v "${name}_https" '%s' "$(sed -n 's/^https=//p' "$ready")"
  printf -v "${name}_db" '%s' "$db"
}

dump_field() {  # dump_field DB METHOD FIELD
  ASAN_OPTIONS=detect_leaks=0 "$ZV_SERVER_BIN" --dump --db "$1" --method "$2" --field "$3"
}
