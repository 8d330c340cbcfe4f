#!/usr/bin/env bash
# The real vornel as a native Wayland client of a headless KWin (Plasma's
# compositor, virtual back end), inside the umockdev testbed, as Plasma runs
# it (XDG_CURRENT_DESKTOP=KDE): the profile's thirteen reports reach the
# mouse; the pointer settings go to KWin's real org.kde.KWin.InputDevice
# tree, whose virtual back end publishes no input device (no manager at all): nothing is written,
# nothing is kept, and SIGTERM ends the program in order, the exit notice last.
# Then input at the desk through KWin's fake input protocol
# (desktop_input_scenarios.sh), pictures through ScreenShot2: the function
# list and its sub-list open where they belong and are drawn there, and a
# choice reaches the mouse, also by a press held from the slot and let go
# on a row; the warning answers Escape and Enter; a
# recording gets the shortcuts (the inhibitor active) and records Meta,
# Alt+Tab and Alt+F4; the inhibitor is released by Stop, by an unplug and by
# the close entry; outside a recording KWin keeps Alt+F4.
# Usage: desktop_kwin.sh RUN_DIR TESTBED_HELPER INPUT_TOOL SHOTS
# Exits 77 (skipped) when KWin is not installed.
set -euo pipefail
run_dir=$1 helper=$(realpath "$2") input_tool=$(realpath "$3") shots=$4 desktop_name=kwin
. "$(dirname "$0")/desktop_lib.sh"
desktop_private_session kwin "$0" "$@"
. "$(dirname "$0")/device_lib.sh"
. "$(dirname "$0")/ui_lib.sh"
. "$(dirname "$0")/desktop_input_scenarios.sh"
mkdir -p "$shots"

device_prepare "$run_dir"
trap desktop_cleanup EXIT
fail() { desktop_fail "$@"; }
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

desktop_input_start kwin "$input_tool"
reports="$work/reports"
desktop_input_launch KDE
desktop_scenario_lists
desktop_scenario_drag
desktop_scenario_warning
desktop_scenario_recording "$key_super $key_alt+$key_tab $key_alt+$key_f4" \
  "91:1 91:2 164:1 9:1 9:2 164:2 164:1 115:1 115:2 164:2 65:1 65:2 "
desktop_scenario_unplug 2
desktop_input_launch KDE
desktop_scenario_hidden 1
kill -TERM "$(cat "$work/reports.pid")"
desktop_wait_end "SIGTERM after the close entry"
desktop_input_launch KDE
desktop_scenario_kept
kill -TERM "$(cat "$work/reports.pid")"
desktop_wait_end "SIGTERM after Alt+F4"

echo "ok: on KWin: 13 reports; KWin's device tree without a pointer changed nothing and kept nothing; SIGTERM sent the exit notice last;" \
  "with fake input: the lists where they belong and drawn there, Volume up sent, a held press chose its row; the warning's Escape and Enter;" \
  "Meta, Alt+Tab, Alt+F4 recorded with the inhibitor active; released by Stop, the unplug and the close entry; Alt+F4 kept by KWin outside a recording"
