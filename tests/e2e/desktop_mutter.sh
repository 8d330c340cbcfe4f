#!/usr/bin/env bash
# The real vornel as a native Wayland client of a headless mutter (GNOME's
# compositor), inside the umockdev testbed, with GSettings on its dconf back
# end in the private session. One mutter serves every step in turn:
#   the profile's thirteen reports reach the mouse; its DPI_SPEED 7 makes the
#   GNOME speed 0.4 while the program runs (the user's 0.33 kept meanwhile),
#   and the user's 0.33 is back after each end: SIGTERM, Exit Driver
#   (vornel --quit) and unplugging the mouse;
#   then input at the desk through mutter's RemoteDesktop session
#   (desktop_input_scenarios.sh): the function list and its sub-list open
#   where they belong and a choice reaches the mouse, also by a press held
#   from the slot and let go on a row; the warning answers
#   Escape and Enter; a recording gets the shortcuts (the inhibitor active)
#   and records Super, Alt+Tab and Alt+F4; the inhibitor is released by
#   Stop, by an unplug and by the close entry; outside a recording mutter
#   keeps Alt+F4 (it closes the window).
# Usage: desktop_mutter.sh RUN_DIR TESTBED_HELPER INPUT_TOOL SHOTS
# Exits 77 (skipped) when mutter, GSettings' tools or dconf are missing.
set -euo pipefail
run_dir=$1 helper=$(realpath "$2") input_tool=$(realpath "$3") shots=$4 desktop_name=mutter
. "$(dirname "$0")/desktop_lib.sh"
desktop_private_session mutter "$0" "$@"
. "$(dirname "$0")/device_lib.sh"
. "$(dirname "$0")/ui_lib.sh"
. "$(dirname "$0")/desktop_input_scenarios.sh"
mkdir -p "$shots"

device_prepare "$run_dir"
trap desktop_cleanup EXIT
fail() { desktop_fail "$@"; }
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


desktop_input_start mutter "$input_tool"
reports="$work/reports"
desktop_input_launch GNOME
desktop_scenario_lists
desktop_scenario_drag
desktop_scenario_warning
desktop_scenario_recording "$key_super $key_alt+$key_tab $key_alt+$key_f4" \
  "91:1 91:2 164:1 9:1 9:2 164:2 164:1 115:1 115:2 164:2 65:1 65:2 "
desktop_scenario_unplug 2
desktop_input_launch GNOME
desktop_scenario_hidden 1
kill -TERM "$(cat "$work/reports.pid")"
desktop_wait_end "SIGTERM after the close entry"
desktop_input_launch GNOME
desktop_scenario_kept
kill -TERM "$(cat "$work/reports.pid")"
desktop_wait_end "SIGTERM after Alt+F4"

echo "ok: on mutter with dconf: 13 reports at each start, speed 0.4 while running, the user's 0.33 back after SIGTERM, Exit Driver and the unplug;" \
  "with RemoteDesktop input: the lists where they belong, Volume up sent, a held press chose its row; the warning's Escape and Enter;" \
  "Super, Alt+Tab, Alt+F4 recorded with the inhibitor active; released by Stop, the unplug and the close entry; Alt+F4 kept by mutter outside a recording"
