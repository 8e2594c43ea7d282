#!/usr/bin/env bash
# The banner of the title strip on a virtual screen: the first run of a
# product shows the built-in picture and fetches the product's banner into its
# work folder; the next run shows that file, and the strip is the picture's
# height + 2. The banner's address follows the product's name and major
# version and the override as written; an update run without a window fetches
# nothing; a broken banner file is removed and fetched afresh.
source "$(dirname "${BASH_SOURCE[0]}")/x11-session.sh"

title="Zarvo Solvane 9.3.4"
client_key='HKCU\Software\Zarvo\Zarvo Solvane'
logs="$(log_dir)"
sample_banner="$e2e_root/server/sample/files/Banner/Banner_Photo_Tool_6.bmp"  # 200 x 60
if [ ! -f "$x11_tools/zvdialog.exe" ]; then
  echo "FAIL $x11_tools/zvdialog.exe is missing (build the zvdialog target)"
  exit 1
fi

# Both products are offered an update, so each interactive run waits in the
# update-available state until the test closes it.
mkdir -p "$service_dir/files/Banner"
cat >"$service_dir/catalogue.xml" <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<Catalogue>
  <Product name="Photo Tool">
    <Version match="6.*"><MaxUpdateableProductVersionExistingOnServer>6.3.0</MaxUpdateableProductVersionExistingOnServer></Version>
  </Product>
  <Product name="My Product">
    <Version match="5.*"><MaxUpdateableProductVersionExistingOnServer>5.2.0</MaxUpdateableProductVersionExistingOnServer></Version>
  </Product>
</Catalogue>
XML
cp "$sample_banner" "$service_dir/files/Banner/Banner_My_Product_5.bmp"
start_service main --catalogue "$service_dir/catalogue.xml" --files "$service_dir/files" --log-requests
service_log="$service_dir/main.log"
reg_add "$client_key" DebugUrl_v2 REG_SZ "http://127.0.0.1:$main_http/Solvane/"
wine_out reg delete "$client_key" /v DebugBannerDownloadUrl_v2 /f /reg:64 >/dev/null 2>&1 || true

photo_banner="$logs/Photo Tool 6/Banner_Photo_Tool_6.bmp"
my_banner="$logs/My Product 5/Banner_My_Product_5.bmp"
rm -f "$photo_banner" "$my_banner"

banner_requests() { grep -c "Banner/$1" "$service_log" 2>/dev/null || true; }
newest_log() { ls -t "$logs"/*_"$1".log 2>/dev/null | head -n1; }
messages_of() { tr -d '\r' <"$1" 2>/dev/null | sed -E 's/^.*ZVSV:\[08[0-9a-f]+\] //'; }
wait_for_file() {  # wait_for_file PATH SECONDS: until the file is there
  for _ in $(seq 1 $(($2 * 10))); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# interactive PRODUCT VERSION: starts a check-only run ($run_pid), waits for
# the offer and sets strip to the strip's geometry ("strip LEFT TOP WIDTH HEIGHT").
interactive() {
  strip=""
  rm -f "$logs"/*_"$1".log
  run_solvane -ProgramName "$1" -ProgramVersion "$2" -Language 1033 -InstalledLocation 'C:\Tools\E2E' -QuickCheck \
    >/dev/null &
  run_pid=$!
  if ! x11_dialog wait "$title" 128 30000 >/dev/null; then
    echo "FAIL no offer on the screen within 30 s"
    exit 1
  fi
  strip="$(x11_dialog strip "$title" 5000)"
}
# Closes the run's window with "Not now" and Yes, and waits for the run's end.
close_run() {
  x11_dialog click "$title" 129 >/dev/null
  x11_dialog answer "$title" 6 10000 >/dev/null
  if ! wait_for_run 15; then
    echo "FAIL the run did not end within 15 s of closing it"
    exit 1
  fi
}

# --- First run: the built-in picture, and the banner is fetched -------------
interactive "Photo Tool" 6.2.1
check "first run: the strip is the built-in picture's height + 2 (got '$strip')" \
  bash -c '[[ "$1" =~ ^strip\ 0\ 0\ [0-9]+\ 61$ ]]' _ "$strip"
check "first run: the downloaded banner arrives in the work folder" wait_for_file "$photo_banner" 20
close_run
log="$(newest_log "Photo Tool")"
check "first run: \"Banner: Use Default\" is logged" grep -qx "Banner: Use Default" <(messages_of "$log")
check "first run: the file is the service's banner" cmp -s "$photo_banner" "$sample_banner"
check "first run: the banner was asked for at the override with its double slash" \
  grep -q "/Solvane//Banner/Banner_Photo_Tool_6.bmp" "$service_log"
check "first run: the log names the override" \
  grep -qx "Banner: Changed url to DEBUG-URL: http://127.0.0.1:$main_http/Solvane/" <(messages_of "$log")
check "first run: no error was logged (in a log that exists)" bash -c '[ -s "$1" ] && ! grep -q " ERR: " "$1"' _ "$log"

# --- Second run: the file, at its own height --------------------------------
before="$(banner_requests Banner_Photo_Tool_6.bmp)"
interactive "Photo Tool" 6.2.1
close_run
log="$(newest_log "Photo Tool")"
check "second run: \"Banner: Use bannerFileNameWithPath\" is logged" \
  grep -qx "Banner: Use bannerFileNameWithPath" <(messages_of "$log")
check "second run: the strip is 60 + 2 high (got '$strip')" bash -c '[[ "$1" =~ ^strip\ 0\ 0\ [0-9]+\ 62$ ]]' _ "$strip"
check "second run: nothing is fetched again" test "$(banner_requests Banner_Photo_Tool_6.bmp)" = "$before"

# --- A name with a blank and a three-part version ---------------------------
interactive "My Product" 5.1.22
check "My Product 5.1.22: Banner_My_Product_5.bmp arrives" wait_for_file "$my_banner" 20
close_run
check "My Product 5.1.22: the service was asked for .../Solvane//Banner/Banner_My_Product_5.bmp" \
  grep -q "/Solvane//Banner/Banner_My_Product_5.bmp" "$service_log"

# --- The banner override, used as written ----------------------------------
rm -f "$my_banner"
reg_add "$client_key" DebugBannerDownloadUrl_v2 REG_SZ "http://127.0.0.1:$main_http/Solvane"
interactive "My Product" 5.1.22
check "override: the banner arrives" wait_for_file "$my_banner" 20
close_run
wine_out reg delete "$client_key" /v DebugBannerDownloadUrl_v2 /f /reg:64 >/dev/null 2>&1 || true
log="$(newest_log "My Product")"
check "override: the log names it" \
  grep -qx "Banner: Changed url to DEBUG-URL: http://127.0.0.1:$main_http/Solvane" <(messages_of "$log")
check "override: the service was asked for it as written, with one slash" \
  grep -q "GET /Solvane/Banner/Banner_My_Product_5.bmp" "$service_log"

# --- An update run without a window starts no banner thread -----------------
rm -f "$photo_banner"
before="$(banner_requests Banner_Photo_Tool_6.bmp)"
run_solvane -ProgramName "Photo Tool" -ProgramVersion 6.2.1 -Language 1033 -InstalledLocation 'C:\Tools\E2E' \
  -UpdateSilent -QuickCheck >/dev/null
sleep 2  # time a banner thread would have had
log="$(newest_log "Photo Tool")"
check "-UpdateSilent: the run logged (in a log that exists)" test -s "$log"
check "-UpdateSilent: no banner is asked for" test "$(banner_requests Banner_Photo_Tool_6.bmp)" = "$before"
check "-UpdateSilent: no banner file is there" test ! -e "$photo_banner"
check "-UpdateSilent: nothing about the banner is logged" bash -c '! grep -q "Banner" "$1"' _ "$log"

# --- A broken banner file is removed and fetched afresh ----------------------
mkdir -p "$(dirname "$photo_banner")"
printf 'BM this is not a whole bitmap' >"$photo_banner"
interactive "Photo Tool" 6.2.1
# The banner thread starts once the check has ended, after the window has
# taken its picture and removed the broken file: this run fetches it again.
for _ in $(seq 1 200); do
  cmp -s "$photo_banner" "$sample_banner" && break
  sleep 0.1
done
close_run
log="$(newest_log "Photo Tool")"
check "broken file: the strip shows the built-in picture (got '$strip')" \
  bash -c '[[ "$1" =~ ^strip\ 0\ 0\ [0-9]+\ 61$ ]]' _ "$strip"
check "broken file: it is found wanting and removed" \
  bash -c 'grep -q "^Banner: .*Banner_Photo_Tool_6.bmp is not a bitmap" <<<"$1" && grep -q "^Banner: removed " <<<"$1"' \
  _ "$(messages_of "$log")"
check "broken file: replaced by a fresh download" cmp -s "$photo_banner" "$sample_banner"

reg_delete_key "$client_key\\Photo Tool"
reg_delete_key "$client_key\\My Product"
finish
