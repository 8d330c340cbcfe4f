#!/usr/bin/env bash
# The real vornel, started under Xvfb inside a umockdev testbed that carries
# the mouse: it sends the active profile's thirteen reports once, writes
# CurConfig, Config6 and the active section, and sets the X pointer
# acceleration from DPI_SPEED. A second start only brings its window back.
# Asked to end (SIGTERM, as at log-out), it sends
# the exit notice and puts the pointer speed back to neutral.
# Usage: device_start.sh RUN_DIR TESTBED_HELPER ACCEL_HELPER
set -euo pipefail
run_dir=$1 helper=$2 accel=$3
. "$(dirname "$0")/ui_lib.sh"
. "$(dirname "$0")/device_lib.sh"
# -noreset: the server must keep the pointer settings after the program, its
# last client, has gone.
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  exec "$(dirname "$0")/with_xvfb.sh" "-screen 0 1280x800x24" "$0" "$@"
fi

work=$(mktemp -d)
runtime=$(mktemp -d)
chmod 700 "$runtime"
cleanup() {
  if [ -s "$work/reports.pid" ]; then kill "$(cat "$work/reports.pid")" 2>/dev/null || true; fi
  wait "${tb:-}" 2>/dev/null || true
  [ -n "${host:-}" ] && kill "$host" 2>/dev/null || true
  rm -rf "$work" "$runtime"
}
trap cleanup EXIT
cp "$run_dir/vornel" "$run_dir/vornel-wayland.so" "$work/"
cp -r "$run_dir/skins" "$work/" 2>/dev/null || true
cp "$run_dir"/*.dat "$work/" 2>/dev/null || true
cp -r "$run_dir/menus" "$work/" 2>/dev/null || true
# Profile 1 with DPI_SPEED 7 (pointer speed 14); Config6 must come from the apply.
device_start_config "$run_dir" "$work/config.ini"

"$accel" 10 10 >/dev/null
# A tray host: the close entry hides the window only where the tray icon
# can bring it back.
ui_start_tray_host "$work/trayer.log" || { echo "the tray host did not start"; exit 1; }
host=$tray_host
XDG_RUNTIME_DIR=$runtime umockdev-wrapper "$helper" "$work/reports" -- "$work/vornel" &
tb=$!

for _ in $(seq 1 200); do
  [ -f "$work/reports" ] && [ "$(wc -l < "$work/reports")" -ge 13 ] && break
  sleep 0.1
done
sleep 1 # anything sent twice would show up now
expected=$device_start_reports
if [ "$(cat "$work/reports")" != "$expected" ]; then
  echo "reports sent:"; cat "$work/reports"; exit 1
fi

section() { sed -n "/^\[$1\]/,/^\[/p" "$work/config.ini"; }
grep -q '^CurConfig=1' "$work/config.ini" || { echo "CurConfig not written"; exit 1; }
section Config6 | grep -q '^DPI_SPEED=7' || { echo "Config6 not written"; exit 1; }
section Config1 | grep -q '^FIRE_TIME=50' || { echo "active section lost"; exit 1; }

now=$("$accel")
[ "$now" = "14/10" ] || { echo "pointer acceleration $now, expected 14/10"; exit 1; }

# A second start while the first runs: it ends at once, touches no file and
# sends nothing; the first one's window, hidden meanwhile, comes back.
wid=$(xdotool search --name '^Vornel$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$wid")"
read -r cx cy cw ch < <(sed -n 's/^13=close,\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\),.*/\1 \2 \3 \4/p' \
  "$work/skins/INI_EN/skin_main_en.ini")
xdotool mousemove $((X + cx + cw / 2)) $((Y + cy + ch / 2))
sleep 0.2
xdotool click 1 # the close entry only hides the window
for _ in $(seq 1 50); do
  xdotool search --onlyvisible --name '^Vornel$' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name '^Vornel$' >/dev/null 2>&1 && { echo "close did not hide the window"; exit 1; }
before=$(md5sum < "$work/config.ini")
XDG_RUNTIME_DIR=$runtime timeout 10 "$work/vornel" || { echo "second start did not end with 0"; exit 1; }
for _ in $(seq 1 50); do
  xdotool search --onlyvisible --name '^Vornel$' >/dev/null 2>&1 && break
  sleep 0.1
done
xdotool search --onlyvisible --name '^Vornel$' >/dev/null || { echo "window not shown again"; exit 1; }
[ "$(md5sum < "$work/config.ini")" = "$before" ] || { echo "second start changed config.ini"; exit 1; }
[ "$(wc -l < "$work/reports")" -eq 13 ] || { echo "second start sent reports"; exit 1; }

kill -TERM "$(cat "$work/reports.pid")"
set +e
wait "$tb"
rc=$?
set -e
tb=""
[ "$rc" -eq 0 ] || { echo "exit status $rc after SIGTERM"; exit 1; }
[ "$(wc -l < "$work/reports")" -eq 14 ] || { echo "reports at the end:"; cat "$work/reports"; exit 1; }
last=$(tail -n 1 "$work/reports")
[ "$last" = "07 20 00 00 00 00 00 00" ] || { echo "exit notice $last"; exit 1; }
after=$("$accel")
[ "$after" = "10/10" ] || { echo "pointer acceleration $after after the end, expected 10/10"; exit 1; }
echo "ok: 13 reports, settings written, acceleration $now; a second start showed the hidden window and touched nothing; exit notice sent, acceleration $after"
