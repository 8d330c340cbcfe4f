#!/usr/bin/env bash
# The real vornel as a native Wayland client of a headless KWin (Plasma's
# compositor, virtual back end), inside the umockdev testbed, as Plasma runs
# it (XDG_CURRENT_DESKTOP=KDE): the profile's thirteen reports reach the
# mouse; the pointer settings go to KWin's real org.kde.KWin.InputDevice
# tree, whose virtual back end publishes no input device (no manager at all): nothing is written,
# nothing is kept, and SIGTERM ends the program in order, the exit notice last.
# Usage: desktop_kwin.sh RUN_DIR TESTBED_HELPER
# Exits 77 (skipped) when KWin is not installed.
set -euo pipefail
run_dir=$1 helper=$(realpath "$2")
. "$(dirname "$0")/desktop_lib.sh"
desktop_private_session kwin "$0" "$@"
. "$(dirname "$0")/device_lib.sh"

device_prepare "$run_dir"
trap desktop_cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$work/reports" ] && { echo "reports:"; cat "$work/reports"; }
  [ -s "$work/vornel.out" ] && { echo "program output:"; tail -n 40 "$work/vornel.out"; }
  [ -s "$work/desktop.log" ] && { echo "KWin log (end):"; tail -n 20 "$work/desktop.log"; }
  exit 1
}
device_start_config "$run_dir" "$work/config.ini"
desktop_start kwin

# What the virtual back end offers: KWin 5.27 there has no libinput, and
# publishes no input device manager at all; a later one may list devices.
names=$(gdbus call --session --dest org.kde.KWin --object-path /org/kde/KWin \
  --method org.freedesktop.DBus.Properties.Get org.kde.KWin.InputDeviceManager devicesSysNames 2>&1 || true)
echo "KWin's input devices: $names"
grep -q "'event" <<<"$names" && fail "this KWin lists input devices: the test expects none ($names)"

desktop_start_vornel "$helper" XDG_CURRENT_DESKTOP=KDE
[ "$(cat "$work/reports" 2>/dev/null)" = "$device_start_reports" ] || fail "not the profile's thirteen reports"
grep -q "did not load" "$work/vornel.out" && fail "a module did not load: $(grep "did not load" "$work/vornel.out")"
kill -0 "$(cat "$work/reports.pid")" || fail "the program ended"
[ ! -e "$work/pointer-restore.ini" ] || fail "settings kept where KWin has no pointer: $(cat "$work/pointer-restore.ini")"
kill -TERM "$(cat "$work/reports.pid")"
desktop_wait_end SIGTERM
[ "$(wc -l < "$work/reports")" -eq 14 ] || fail "reports besides the exit notice after SIGTERM"
[ ! -e "$work/pointer-restore.ini" ] || fail "kept settings left after the end"
echo "ok: on KWin: 13 reports; KWin's device tree without a pointer changed nothing and kept nothing; SIGTERM sent the exit notice last"
