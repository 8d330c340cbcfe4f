#!/usr/bin/env bash
# The real vornel in a umockdev testbed with the mouse and a keyboard:
# unplugging the keyboard changes nothing; unplugging the mouse ends the
# program with status 0, the exit notice as its last report and the pointer
# speed back at neutral.
# Usage: device_plug.sh RUN_DIR TESTBED_HELPER ACCEL_HELPER
set -euo pipefail
run_dir=$1 helper=$2 accel=$3
# -noreset: the server must keep the pointer settings after the program, its
# last client, has gone.
. "$(dirname "$0")/device_lib.sh"
device_need_display "-noreset" "$@"

device_prepare "$run_dir"
cp "$run_dir/config.ini" "$work/"
# Profile 1 with DPI_SPEED 7: pointer speed 14 while the program runs.
sed -i -e 's/^DPI_SPEED=4$/DPI_SPEED=7/' "$work/config.ini"
mkfifo "$work/control"

"$accel" 10 10 >/dev/null
XDG_RUNTIME_DIR=$runtime umockdev-wrapper "$helper" "$work/reports" --control "$work/control" \
  -- "$work/vornel" &
tb=$!

count() { [ -f "$work/reports" ] && wc -l < "$work/reports" || echo 0; }
for _ in $(seq 1 200); do [ "$(count)" -ge 13 ] && break; sleep 0.05; done
[ "$(count)" -eq 13 ] || { echo "start-up sent $(count) reports"; exit 1; }
[ "$("$accel")" = "14/10" ] || { echo "pointer acceleration $("$accel") while running"; exit 1; }

echo "remove other" > "$work/control"
sleep 1
kill -0 "$(cat "$work/reports.pid")" 2>/dev/null || { echo "unplugging the keyboard ended the program"; exit 1; }
[ "$(count)" -eq 13 ] || { echo "unplugging the keyboard sent reports"; exit 1; }
[ "$("$accel")" = "14/10" ] || { echo "unplugging the keyboard changed the pointer speed"; exit 1; }

echo "remove mouse" > "$work/control"
set +e
timeout 10 tail --pid="$(cat "$work/reports.pid")" -f /dev/null
wait "$tb"
rc=$?
set -e
tb=""
[ "$rc" -eq 0 ] || { echo "exit status $rc after the mouse was unplugged"; exit 1; }
[ "$(count)" -eq 14 ] || { echo "reports at the end:"; cat "$work/reports"; exit 1; }
last=$(tail -n 1 "$work/reports")
[ "$last" = "07 20 00 00 00 00 00 00" ] || { echo "last report $last"; exit 1; }
[ "$("$accel")" = "10/10" ] || { echo "pointer acceleration $("$accel") after the end"; exit 1; }
echo "ok: the keyboard's removal changed nothing; the mouse's ended the program with the exit notice and neutral speed"
