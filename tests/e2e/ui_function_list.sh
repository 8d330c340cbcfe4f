#!/usr/bin/env bash
# Choosing a button's function on the real vornel, under Xvfb inside a
# umockdev testbed that carries the mouse, with xdotool at the places the
# layout files and the list masks give.
# Usage: ui_function_list.sh SCENARIO RUN_DIR TESTBED_HELPER SHOT_DIR
#   media    slot 2 gets a media key from its sub-list; apply gives its button
#            device function 0, and a press of the button sends the key
#   macro    slot 3 gets user macro 2 from the macro sub-list; apply, and a
#            press of its button plays the macro
#   rows     slot 1 gets a function straight from the list; the category
#            rows and the closing line keep the list open
#   warning  slot 0 holds the only left button: the warning comes first;
#            Escape, its cancel area, its caption and a release outside open
#            no list; its proceed area and Enter do
#   drag     the drop-down gesture: the button pressed on a slot and held,
#            moved into its list and released on a row chooses that row, and
#            on into a category's sub-list, on an item chooses that item;
#            apply sends both, and a press of the button sends the key
#   shots    screenshots of an open list with its sub-list, and of the warning
set -euo pipefail
scenario=$1 run_dir=$2 helper=$3 shots=$4
. "$(dirname "$0")/ui_lib.sh"
ui_need_display "$@"
mkdir -p "$shots"

trap ui_cleanup_vornel EXIT
fail() { ui_testbed_fail "lists-$scenario-failed" "$@"; }

# The shipped files, in English; profile 1 has the factory functions.
ui_start_vornel "$run_dir" "$helper" 1
ui_measure_lists

case $scenario in
media)
  ui_open_list 2
  ui_open_sub 8 -2         # ten media keys, the last level with the row
  ui_click_item 4          # Volume up
  ui_gone MainMenuDlg && ui_gone SubMenuDlg || fail "the lists stayed open after a choice"
  ui_apply_profile1
  [ "$(ui_ini "$work/config.ini" Config1 K2)" = 24 ] || fail "K2 is not 24"
  grep -qx '07 10 03 00 00 00 00 00' <(tail -n 13 "$work/reports") || fail "button 3 did not get function 0"
  ui_press 3
  ui_wait_testbed_reports 27
  [ "$(tail -n 1 "$work/reports")" = "07 17 00 E9 00 00 00 00" ] || fail "no Volume up report"
  echo "slot 2 bound to Volume up from the sub-list: device function 0 applied, a press sends the key"
  ;;
macro)
  macros=$(ui_ini "$work/Macro_EN.dat" Macros macroNum)
  [ "$macros" -ge 2 ] || fail "the shipped library holds $macros macros"
  read -r x y w h < <(ui_entry 28)
  import -window "$wid" -crop "${w}x$h+$x+$y" +repage "$work/slot-before.png"
  ui_open_list 3
  ui_open_sub 9 $((9 - macros)) # the user macros, the last level with the row
  ui_click_item 2               # user macro 2: Rapid Click x10
  ui_gone MainMenuDlg && ui_gone SubMenuDlg || fail "the lists stayed open after a choice"
  sleep 0.3
  import -window "$wid" -crop "${w}x$h+$x+$y" +repage "$work/slot-after.png"
  # The slot now shows the macro's name instead of "Forward".
  changed=$(compare -metric AE "$work/slot-before.png" "$work/slot-after.png" null: 2>&1 || true)
  [ "${changed%% *}" -gt 50 ] || fail "slot 3 looks the same after the choice ($changed pixels differ)"
  ui_apply_profile1
  [ "$(ui_ini "$work/config.ini" Config1 K3)" = 42 ] || fail "K3 is not 42"
  grep -qx '07 10 05 00 00 00 00 00' <(tail -n 13 "$work/reports") || fail "button 5 did not get function 0"
  ui_press 5
  ui_wait_testbed_reports $((26 + 40))
  pass=$'07 16 00 FE 00 00 00 00\n07 16 00 FF 00 00 00 00\n07 16 00 FF 00 00 00 00\n07 15 00 00 00 00 00 00'
  expected=$(for _ in $(seq 1 10); do echo "$pass"; done)
  [ "$(tail -n 40 "$work/reports")" = "$expected" ] || fail "the macro's reports did not go out"
  echo "slot 3 bound to user macro 2 from the sub-list: applied, a press plays its ten passes"
  ;;
rows)
  ui_open_list 1
  ui_click_row 8                           # a category row: stays open
  ui_window_at MainMenuDlg
  xdotool mousemove $((lx + 20)) $((ly + 10 * row)) # the closing line
  sleep 0.3
  xdotool click 1
  sleep 0.3
  ui_window_at MainMenuDlg
  ui_gone SubMenuDlg || fail "the sub-list stayed open off its category row"
  ui_click_row 4                           # Back
  ui_gone MainMenuDlg || fail "the list stayed open after a choice"
  [ "$(ui_ini "$work/config.ini" Config1 K1)" = 2 ] || fail "the choice was saved before apply"
  ui_apply_profile1
  [ "$(ui_ini "$work/config.ini" Config1 K1)" = 4 ] || fail "K1 is not 4"
  grep -qx '07 10 02 04 00 00 00 00' <(tail -n 13 "$work/reports") || fail "button 2 did not get function 4"
  echo "slot 1 bound to row 4 straight from the list; category rows and the closing line kept it open"
  ;;
warning)
  area_click() { # a click in the middle of warning entry KEY
    local x y w h
    read -r x y w h < <(layout="$work/skins/INI_EN/LBWarning_en.ini" ui_entry "$1")
    xdotool mousemove $((dx + x + w / 2)) $((dy + y + h / 2))
    sleep 0.3
    xdotool click 1
    sleep 0.3
  }
  show_warning() {
    ui_click_entry 25
    ui_window_at WarningDlg
    dx=$X dy=$Y dw=$WIDTH dh=$HEIGHT
    local x y w h
    read -r x y w h < <(ui_entry 25)
    ui_origin
    [ "$dx,$dy" = "$((wx + x)),$((wy + y + h))" ] || fail "warning at $dx,$dy, not under slot 0's area"
    [ "${dw}x$dh" = "$(identify -format '%wx%h' "$work/skins/warning_mask.jpg")" ] ||
      fail "warning of ${dw}x$dh"
  }
  show_warning
  xdotool key Escape
  ui_gone WarningDlg || fail "Escape did not end the warning"
  ui_gone MainMenuDlg || fail "Escape opened the list"
  show_warning
  area_click 2                             # the caption: nothing
  xdotool mousemove $((dx + 40)) $((dy + 40)) # inside the dialog, outside its areas: nothing
  sleep 0.3
  xdotool click 1
  sleep 0.3
  ui_window_at WarningDlg
  area_click 1                             # cancel
  ui_gone WarningDlg || fail "cancel did not end the warning"
  ui_gone MainMenuDlg || fail "cancel opened the list"
  show_warning
  area_click 0                             # proceed
  ui_gone WarningDlg || fail "proceed did not end the warning"
  ui_window_at MainMenuDlg
  ui_click_entry 25                        # closes the list and asks again
  ui_window_at WarningDlg
  xdotool key Return
  ui_gone WarningDlg || fail "Enter did not end the warning"
  ui_window_at MainMenuDlg
  lx=$X ly=$Y
  ui_click_row 2                           # slot 0 gives its left button to slot 1
  ui_apply_profile1
  [ "$(ui_ini "$work/config.ini" Config1 K0)" = 2 ] || fail "K0 is not 2"
  [ "$(ui_ini "$work/config.ini" Config1 K1)" = 1 ] || fail "K1 is not 1"
  echo "the warning came first each time; Escape and cancel kept the list closed, proceed and Enter opened it"
  ;;
drag)
  # press_slot SLOT: the button goes down on the slot's area and stays down;
  # the list opens under the slot. Sets lx, ly.
  press_slot() {
    local x y w h
    read -r x y w h < <(ui_entry $((25 + $1)))
    ui_origin
    xdotool mousemove $((wx + x + w / 2)) $((wy + y + h / 2))
    sleep 0.2
    xdotool mousedown 1
    ui_window_at MainMenuDlg
    lx=$X ly=$Y
    [ "$lx,$ly" = "$((wx + x)),$((wy + y + h))" ] || fail "list at $lx,$ly, not under slot $1's area"
  }
  release() { xdotool mouseup 1; sleep 0.3; }
  press_slot 1
  ui_hover_row 2                           # through Right button, held
  ui_hover_row 4                           # Back
  release
  ui_gone MainMenuDlg || fail "releasing on row 4 left the list open"
  press_slot 2
  ui_hover_row 6
  ui_hover_row 8                           # the media keys' sub-list opens
  ui_window_at SubMenuDlg
  sx=$X sy=$Y
  xdotool mousemove $((sx + list_width / 2)) $((sy + sub_row / 2))
  sleep 0.3
  xdotool mousemove $((sx + list_width / 2)) $((sy + 3 * sub_row + sub_row / 2)) # Volume up
  sleep 0.3
  release
  ui_gone MainMenuDlg && ui_gone SubMenuDlg || fail "releasing on an item left the lists open"
  ui_apply_profile1
  [ "$(ui_ini "$work/config.ini" Config1 K1)" = 4 ] || fail "K1 is not 4"
  [ "$(ui_ini "$work/config.ini" Config1 K2)" = 24 ] || fail "K2 is not 24"
  grep -qx '07 10 02 04 00 00 00 00' <(tail -n 13 "$work/reports") || fail "button 2 did not get function 4"
  grep -qx '07 10 03 00 00 00 00 00' <(tail -n 13 "$work/reports") || fail "button 3 did not get function 0"
  ui_press 3
  ui_wait_testbed_reports 27
  [ "$(tail -n 1 "$work/reports")" = "07 17 00 E9 00 00 00 00" ] || fail "no Volume up report"
  # A click on a slot still opens the list and leaves it open.
  ui_open_list 3
  ui_click_row 5
  ui_gone MainMenuDlg || fail "a click on row 5 left the list open"
  echo "dragged from slot 1 to row 4 and from slot 2 through the media keys to Volume up: both applied"
  ;;
shots)
  # shot NAME LEFT TOP RIGHT BOTTOM: the screen around that box, with a margin.
  shot() {
    local l=$(( $2 > 12 ? $2 - 12 : 0 )) t=$(( $3 > 12 ? $3 - 12 : 0 ))
    import -window root -crop "$(($4 + 12 - l))x$(($5 + 12 - t))+$l+$t" +repage "$shots/$1"
  }
  max() { echo $(( $1 > $2 ? $1 : $2 )); }
  ui_origin
  mw=$(identify -format '%w' "$work/skins/main_mask.jpg")
  mh=$(identify -format '%h' "$work/skins/main_mask.jpg")
  ui_open_list 1
  ui_open_sub 8 -2
  xdotool mousemove $((sx + list_width / 2)) $((sy + 3 * sub_row + sub_row / 2))
  sleep 0.5
  shot function-list.png "$wx" "$wy" "$(max $((wx + mw)) $((sx + list_width)))" \
    "$(max $((wy + mh)) $((ly + 10 * row + 1)))"
  ui_click_entry 25                        # closes the list; slot 0 warns
  ui_window_at WarningDlg
  dx=$X dy=$Y dw=$WIDTH dh=$HEIGHT
  read -r x y w h < <(layout="$work/skins/INI_EN/LBWarning_en.ini" ui_entry 0)
  xdotool mousemove $((dx + x + w / 2)) $((dy + y + h / 2))
  sleep 0.5
  shot warning.png "$wx" "$wy" "$(max $((wx + mw)) $((dx + dw)))" "$(max $((wy + mh)) $((dy + dh)))"
  xdotool key Escape
  echo "screenshots in $shots"
  ;;
*)
  echo "unknown scenario $scenario"
  exit 2
  ;;
esac

ui_end_vornel
