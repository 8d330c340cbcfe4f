#!/usr/bin/env bash
# The real vornel as a native Wayland client of Weston 10, inside a umockdev
# testbed that carries the mouse.
# Usage: wayland_session.sh SCENARIO RUN_DIR TESTBED_HELPER SHOTS
#   headless  on Weston's headless back end: the profile's thirteen reports
#             go out, the main page is drawn and the corners its mask cuts
#             away are transparent (the desktop's background shows through
#             them); SIGTERM ends it in order, the exit notice last. That
#             back end has no input devices: nothing is clicked or typed.
#   input     on Weston's X11 back end under Xvfb, whose pointer and
#             keyboard reach the program through Weston: the function list
#             opens as a pop-up at its place under the slot, a category
#             row's sub-list beside it, and a choice
#             from it is applied; a press on a slot held and released on a
#             row of its list chooses that row; the left-button warning shows there too
#             and Escape cancels it; a macro is recorded from typed keys
#             although Weston 10 offers no shortcuts inhibitor, and the
#             record control's hint says that only this window's keys count;
#             the event list's menu opens at the pointer.
# Exits 77 (skipped) when Weston is not installed.
set -euo pipefail
scenario=$1 run_dir=$2 helper=$(realpath "$3") shots=$4
. "$(dirname "$0")/device_lib.sh"
. "$(dirname "$0")/wayland_lib.sh"
. "$(dirname "$0")/ui_lib.sh"
wayland_have_weston || { echo "weston is not installed: skipped"; exit 77; }
[ "$scenario" = input ] && device_need_display "" "$@"
mkdir -p "$shots"

device_prepare "$run_dir"
trap wayland_cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$work/main.png" ] && cp "$work/main.png" "$shots/wayland-$scenario-failed.png"
  [ -f "$work/reports" ] && { echo "reports:"; cat "$work/reports"; }
  [ -s "$work/vornel.out" ] && { echo "program output:"; cat "$work/vornel.out"; }
  [ -s "$work/weston.log" ] && { echo "weston log (end):"; tail -n 20 "$work/weston.log"; }
  exit 1
}

case $scenario in
headless)
  device_start_config "$run_dir" "$work/config.ini"
  wayland_start_weston headless
  wayland_start_vornel "$helper"
  [ "$(cat "$work/reports" 2>/dev/null)" = "$device_start_reports" ] || fail "not the profile's thirteen reports"
  wayland_check_shape "$shots/wayland_main.png"
  ui_end_vornel
  [ "$(tail -n 1 "$work/reports")" = "$device_exit_notice" ] || fail "no exit notice at the end"
  [ "$(wc -l < "$work/reports")" -eq 14 ] || fail "reports besides the exit notice after SIGTERM"
  echo "ok: native on Weston: 13 reports, the page drawn, $cut cut-away pixels show the desktop, SIGTERM sent the exit notice"
  ;;
input)
  cp "$run_dir/config.ini" "$work/config.ini"
  reports="$work/reports"
  wayland_start_weston x11
  wayland_start_vornel "$helper"
  [ "$(ui_testbed_report_count)" -eq 13 ] || fail "expected 13 reports at start"
  wayland_find_window
  # Weston's output is the X display's only window, at its origin: the
  # output's points are the display's. ui_lib's clicks ask for the origin.
  ui_origin() { :; }
  ui_use_layout 1
  ui_measure_lists
  advanced="$work/skins/INI_EN/skin_advance_en.ini"
  # crop NAME W H X Y: a part of a fresh picture of the output.
  # Weston draws the pointer into its output: it waits in a corner of the
  # desktop while a picture to compare is taken.
  crop() { wayland_shot "$1-full"; convert "$work/$1-full.png" -crop "${2}x$3+$4+$5" +repage "$work/$1.png"; }
  pointer_aside() { xdotool mousemove 5 5; sleep 0.2; }
  differing() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true; }

  # The function list of slot 1 opens under the slot's area, over the window.
  read -r x y w h < <(ui_entry 26)
  lx=$((wx + x)) ly=$((wy + y + h))
  pointer_aside
  crop list-before "$list_width" $((row * 10)) "$lx" "$ly"
  ui_click_entry 26
  sleep 0.5
  crop list-open "$list_width" $((row * 10)) "$lx" "$ly"
  cp "$work/list-open-full.png" "$shots/wayland_function_list.png"
  changed=$(differing list-before list-open)
  [ "${changed%% *}" -gt 1000 ] || fail "no list under slot 1 ($changed pixels changed)"
  # A category row opens its sub-list beside the list, attached to it.
  crop sub-before "$list_width" $((row * 8)) $((lx + list_width)) "$ly"
  ui_hover_row 8 # Media keys
  sleep 0.3
  crop sub-open "$list_width" $((row * 8)) $((lx + list_width)) "$ly"
  cp "$work/sub-open-full.png" "$shots/wayland_sub_list.png"
  changed=$(differing sub-before sub-open)
  [ "${changed%% *}" -gt 1000 ] || fail "no sub-list beside the list ($changed pixels changed)"
  ui_click_row 4 # Back
  pointer_aside
  crop list-closed "$list_width" $((row * 10)) "$lx" "$ly"
  [ "$(differing list-before list-closed)" = 0 ] || fail "the list stayed open after a choice"
  ui_apply_profile1
  [ "$(ui_ini "$work/config.ini" Config1 K1)" = 4 ] || fail "K1 is not 4 after choosing Back"
  grep -qx '07 10 02 04 00 00 00 00' <(tail -n 13 "$work/reports") || fail "button 2 did not get function 4"

  # The drop-down gesture: the button pressed on slot 2 and held, moved
  # into its list and released on row 6; the compositor keeps the pointer
  # with the window until the release.
  read -r x y w h < <(ui_entry 27)
  lx=$((wx + x)) ly=$((wy + y + h))
  pointer_aside
  crop drag-before "$list_width" $((row * 10)) "$lx" "$ly"
  xdotool mousemove $((wx + x + w / 2)) $((wy + y + h / 2))
  sleep 0.2
  xdotool mousedown 1
  sleep 0.5
  ui_hover_row 2
  ui_hover_row 6
  xdotool mouseup 1
  sleep 0.3
  pointer_aside
  crop drag-closed "$list_width" $((row * 10)) "$lx" "$ly"
  [ "$(differing drag-before drag-closed)" = 0 ] || fail "the list stayed open after the drag"
  ui_apply_profile1
  [ "$(ui_ini "$work/config.ini" Config1 K2)" = 6 ] || fail "K2 is not 6 after the drag to row 6"
  grep -qx '07 10 03 06 00 00 00 00' <(tail -n 13 "$work/reports") || fail "button 3 did not get function 6"

  # Slot 0 holds the only left button: the warning comes first, at the
  # list's place; it takes the keyboard, and Escape cancels: no list opens.
  read -r x y w h < <(ui_entry 25)
  read -r ww wh < <(identify -format '%w %h\n' "$work/skins/warning_mask.jpg")
  lx=$((wx + x)) ly=$((wy + y + h))
  pointer_aside
  crop warning-before "$ww" "$wh" "$lx" "$ly"
  ui_click_entry 25
  sleep 0.5
  crop warning-open "$ww" "$wh" "$lx" "$ly"
  cp "$work/warning-open-full.png" "$shots/wayland_warning.png"
  changed=$(differing warning-before warning-open)
  [ "${changed%% *}" -gt 1000 ] || fail "no warning under slot 0 ($changed pixels changed)"
  xdotool key Escape
  pointer_aside
  crop warning-closed "$ww" "$wh" "$lx" "$ly"
  cp "$work/warning-closed-full.png" "$shots/wayland_warning_closed.png"
  [ "$(differing warning-before warning-closed)" = 0 ] || fail "Escape left the warning or opened the list"

  # The macro page: the record control's hint, then a recording.
  ui_click_entry 10
  sleep 0.5
  read -r x y w h < <(layout=$advanced ui_entry 4)
  hint_x=$((wx + x + w / 2)) hint_y=$((wy + y + h / 2))
  # The hint shows below the pointer, over the row under the control, which
  # nothing else changes.
  below=$((wy + y + h + 2))
  pointer_aside
  crop hint-before 300 30 "$hint_x" "$below"
  xdotool mousemove "$hint_x" "$hint_y"
  sleep 0.2
  xdotool mousemove $((hint_x + 2)) "$hint_y"
  for _ in $(seq 1 30); do
    sleep 0.2
    crop hint-shown 300 30 "$hint_x" "$below"
    changed=$(differing hint-before hint-shown)
    [ "${changed%% *}" -gt 100 ] && break
  done
  cp "$work/hint-shown-full.png" "$shots/wayland_record_hint.png"
  [ "${changed%% *}" -gt 100 ] || fail "no hint by the record control"

  library="$work/Macro_EN.dat"
  before=$(ui_ini "$library" Macros macroNum)
  layout=$advanced ui_click_entry 4 EDIT
  xdotool key ctrl+a
  xdotool type --delay 30 "Wayland keys"
  sleep 0.3
  layout=$advanced ui_click_entry 2 # New
  layout=$advanced ui_click_entry 4 # Record
  sleep 0.5
  xdotool keydown a; sleep 0.25
  xdotool keydown b; sleep 0.2
  xdotool keyup a; sleep 0.3
  xdotool keyup b; sleep 0.3
  layout=$advanced ui_click_entry 4 # Stop
  sleep 0.5
  layout=$advanced ui_click_entry 5 # Set: writes the library
  sleep 0.5
  [ "$(ui_ini "$library" Macros macroNum)" = $((before + 1)) ] || fail "the new macro is not in the library"
  mapfile -t rec < <(macro_record "$library" "$before")
  [ "${rec[0]}" = "Wayland_keys 0 1 4" ] || fail "library record: ${rec[*]}"
  events=$(for line in "${rec[@]:1}"; do read -r vk action _ <<<"$line"; printf '%s ' "$vk:$action"; done)
  [ "$events" = "65:1 66:1 65:2 66:2 " ] || fail "recorded events: $events"
  # Said by the Wayland module, which is loaded on Wayland only.
  grep -q "the compositor keeps its own shortcuts" "$work/vornel.out" || fail "the missing inhibitor was not logged"
  ! grep -q "did not load" "$work/vornel.out" || fail "the Wayland module did not load: $(grep "did not load" "$work/vornel.out")"

  # The event list's menu opens at the pointer, attached to the window;
  # Escape closes it.
  read -r x y w h < <(layout=$advanced ui_entry 2 MACRODISPLAY)
  mx=$((wx + x + 20)) my=$((wy + y + 8))
  pointer_aside
  crop menu-before 200 120 "$mx" "$my"
  xdotool mousemove "$mx" "$my"
  sleep 0.2
  xdotool click 3
  sleep 0.5
  pointer_aside
  crop menu-open 200 120 "$mx" "$my"
  cp "$work/menu-open-full.png" "$shots/wayland_event_menu.png"
  changed=$(differing menu-before menu-open)
  [ "${changed%% *}" -gt 1000 ] || fail "no menu at the event list ($changed pixels changed)"
  xdotool key Escape
  sleep 0.3
  crop menu-closed 200 120 "$mx" "$my"
  # The line under the pointer stays selected; the menu's pixels are gone.
  changed=$(differing menu-open menu-closed)
  [ "${changed%% *}" -gt 1000 ] || fail "Escape left the menu open"

  ui_end_vornel
  [ "$(tail -n 1 "$work/reports")" = "$device_exit_notice" ] || fail "no exit notice at the end"
  echo "ok: on Weston with input: the function list under its slot, its choice applied; a macro recorded from typed keys without a shortcuts inhibitor; the record control's hint"
  ;;
*)
  echo "unknown scenario $scenario"
  exit 2
  ;;
esac
