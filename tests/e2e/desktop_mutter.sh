#!/usr/bin/env bash
# The real vornel as a native Wayland client of a headless mutter (GNOME's
# compositor), inside the umockdev testbed, with GSettings on its dconf back
# end in the private session. One mutter serves every step in turn:
#   the profile's thirteen reports reach the mouse; its DPI_SPEED 7 makes the
#   GNOME speed 0.4 while the program runs (the user's 0.33 kept meanwhile),
#   and the user's 0.33 is back after each end: SIGTERM, Exit Driver
#   (vornel --quit) and unplugging the mouse.
# Usage: desktop_mutter.sh RUN_DIR TESTBED_HELPER
# Exits 77 (skipped) when mutter, GSettings' tools or dconf are missing.
set -euo pipefail
run_dir=$1 helper=$(realpath "$2")
. "$(dirname "$0")/desktop_lib.sh"
desktop_private_session mutter "$0" "$@"
. "$(dirname "$0")/device_lib.sh"

device_prepare "$run_dir"
trap desktop_cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$work/reports" ] && { echo "reports:"; cat "$work/reports"; }
  [ -s "$work/vornel.out" ] && { echo "program output:"; tail -n 40 "$work/vornel.out"; }
  [ -s "$work/desktop.log" ] && { echo "mutter log (end):"; tail -n 20 "$work/desktop.log"; }
  exit 1
}
device_start_config "$run_dir" "$work/config.ini"
cp "$work/config.ini" "$work/config.start"

export GSETTINGS_BACKEND=dconf
speed() { gsettings get org.gnome.desktop.peripherals.mouse speed; }
same_number() { python3 -c 'import sys; sys.exit(abs(float(sys.argv[1]) - float(sys.argv[2])) > 1e-9)' "$1" "$2"; }
gsettings set org.gnome.desktop.peripherals.mouse speed 0.33
same_number "$(speed)" 0.33 || fail "the user's speed did not reach dconf: $(speed)"
[ -f "$XDG_CONFIG_HOME/dconf/user" ] || fail "GSettings did not write the private dconf database"

desktop_start mutter
kept="$work/pointer-restore.ini"

# start: the program on mutter as GNOME runs it, the profile sent, the
# speed it asks for in dconf.
start() {
  cp "$work/config.start" "$work/config.ini"
  desktop_start_vornel "$helper" XDG_CURRENT_DESKTOP=GNOME
  [ "$(cat "$work/reports" 2>/dev/null)" = "$device_start_reports" ] || fail "not the profile's thirteen reports ($1)"
  grep -q "did not load" "$work/vornel.out" && fail "a module did not load: $(grep "did not load" "$work/vornel.out")"
  same_number "$(speed)" 0.4 || fail "GNOME speed $(speed) while running ($1), expected 0.4"
  [ -f "$kept" ] || fail "the user's speed is not kept while the program runs ($1)"
  grep -q '^speed speed=0.33$' "$kept" || fail "kept: $(cat "$kept") ($1)"
}
ended() {
  same_number "$(speed)" 0.33 || fail "GNOME speed $(speed) after $1, expected the user's 0.33"
  [ ! -e "$kept" ] || fail "the kept settings are still there after $1"
}

start SIGTERM
kill -TERM "$(cat "$work/reports.pid")"
desktop_wait_end SIGTERM
ended SIGTERM

start "Exit Driver"
timeout 30 "$work/vornel" --quit || fail "--quit failed"
desktop_wait_end "Exit Driver"
ended "Exit Driver"

start unplug
echo "remove mouse" > "$work/control"
rc=0
timeout 30 tail --pid="$(cat "$work/reports.pid")" -f /dev/null || true
wait "$tb" || rc=$?
tb=""
[ "$rc" -eq 0 ] || fail "exit status $rc after the unplug"
ended unplug

echo "ok: on mutter with dconf: 13 reports at each start, speed 0.4 while running, the user's 0.33 back after SIGTERM, Exit Driver and the unplug"
