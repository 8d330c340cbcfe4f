#!/usr/bin/env bash
# The macro page of the real vornel, under Xvfb inside a umockdev testbed
# that carries the mouse, driven with xdotool at the places the layout files
# give; another X client (x_keyboard_probe) watches the keyboard.
# Usage: ui_macro_page.sh SCENARIO RUN_DIR TESTBED_HELPER KEYBOARD_PROBE SHOT_DIR
#   record   a macro is added by name and recorded by typing while vornel
#            holds the keyboard (no other window gets a key, no other client
#            can grab it), stopped, given a repeat count and applied; bound to
#            a button through the function list and applied, a press of that
#            button plays exactly the recorded keys with their delays; the
#            delays are the gaps between the key events' server times
#   refused  another client holds the keyboard: Record says so and starts
#            nothing, the macro keeps its events
#   sigterm  SIGTERM while recording: the program ends in order and the
#            keyboard is free afterwards; the library file is unchanged
#   shots    screenshots of the event list's context menu and of the page
#            while a recording runs
set -euo pipefail
scenario=$1 run_dir=$2 helper=$3 probe=$4 shots=$5
. "$(dirname "$0")/ui_lib.sh"
ui_need_display "$@"
mkdir -p "$shots"

watcher="" raw=""
trap 'for p in $watcher $raw; do kill "$p" 2>/dev/null || true; done; ui_cleanup_vornel' EXIT
fail() { ui_testbed_fail "macro-$scenario-failed" "$@"; }

# The shipped files, in English.
ui_start_vornel "$run_dir" "$helper" 1
ui_measure_lists
advanced="$work/skins/INI_EN/skin_advance_en.ini"

# Clicks on the advanced page's entries and controls.
click_advanced() { layout=$advanced ui_click_entry "$1"; }
click_control() { layout=$advanced ui_click_entry "$2" "$1"; }
# control_shot SECTION KEY FILE: a picture of a control of the page.
control_shot() {
  local x y w h
  read -r x y w h < <(layout=$advanced ui_entry "$2" "$1")
  import -window "$wid" -crop "${w}x$h+$x+$y" +repage "$3"
}
# type_into SECTION KEY TEXT: the control's text replaced by TEXT.
type_into() {
  click_control "$1" "$2"
  xdotool key ctrl+a
  xdotool type --delay 30 "$3"
  sleep 0.3
}
keyboard_free() { "$probe" grab >/dev/null; }
# Record (or Stop) on the page.
record_button() { click_advanced 4; sleep 0.5; }

ui_click_entry 10 # the advanced page
sleep 0.5

case $scenario in
record)
  library="$work/Macro_EN.dat"
  before=$(ui_ini "$library" Macros macroNum)
  type_into EDIT 4 "Typed keys"
  click_advanced 2 # New
  control_shot MACRODISPLAY 2 "$work/events-empty.png"

  "$probe" watch "$work/watched" &
  watcher=$!
  for _ in $(seq 1 50); do grep -q ready "$work/watched" 2>/dev/null && break; sleep 0.1; done
  # The X server's time of every key event, seen even while vornel holds the keyboard.
  "$probe" raw "$work/raw" &
  raw=$!
  for _ in $(seq 1 50); do grep -q ready "$work/raw" 2>/dev/null && break; sleep 0.1; done
  record_button
  keyboard_free && fail "another client could grab the keyboard while recording"
  xdotool keydown a; sleep 0.25
  xdotool keydown b; sleep 0.2
  xdotool keyup a; sleep 0.3
  xdotool keyup b; sleep 0.3
  record_button # Stop
  keyboard_free || fail "the keyboard stayed grabbed after Stop"
  grep -q '^press' "$work/watched" && fail "another window got keys during the recording"
  xdotool key x
  for _ in $(seq 1 30); do grep -q '^press' "$work/watched" && break; sleep 0.1; done
  grep -q '^press' "$work/watched" || fail "the watching window gets no keys at all"
  kill "$watcher"; wait "$watcher" 2>/dev/null || true; watcher=""
  kill "$raw"; wait "$raw" 2>/dev/null || true; raw=""
  # The server times of A down, B down, A up, B up (key codes 38 and 56).
  mapfile -t stamps < <(awk '$2 == 38 || $2 == 56 { print $3 }' "$work/raw" | head -n 4)
  [ "${#stamps[@]}" = 4 ] || fail "the raw key events: $(cat "$work/raw")"

  control_shot MACRODISPLAY 2 "$work/events-recorded.png"
  changed=$(compare -metric AE "$work/events-empty.png" "$work/events-recorded.png" null: 2>&1 || true)
  [ "${changed%% *}" -gt 50 ] || fail "the event list shows nothing recorded ($changed pixels differ)"
  [ "$(ui_ini "$library" Macros macroNum)" = "$before" ] || fail "recording wrote the library"

  click_advanced 6          # Repeat on
  type_into EDIT 3 "2"
  click_advanced 5          # Set: stores the count and writes the library
  sleep 0.5
  [ "$(ui_ini "$library" Macros macroNum)" = $((before + 1)) ] || fail "the new macro is not in the library"
  mapfile -t rec < <(macro_record "$library" "$before")
  [ "${rec[0]}" = "Typed_keys 1 2 4" ] || fail "library record: ${rec[*]}"
  read -r vk0 a0 d0 <<<"${rec[1]}"; read -r vk1 a1 d1 <<<"${rec[2]}"
  read -r vk2 a2 d2 <<<"${rec[3]}"; read -r vk3 a3 d3 <<<"${rec[4]}"
  [ "$vk0 $a0,$vk1 $a1,$vk2 $a2,$vk3 $a3" = "65 1,66 1,65 2,66 2" ] ||
    fail "recorded events: ${rec[*]:1}"
  # The recorded gaps follow the typing (xdotool adds its own start-up time),
  # to the millisecond of the key events' own times.
  [ "$d0" -ge 200 ] && [ "$d1" -ge 150 ] && [ "$d2" -ge 250 ] && [ "$d3" = 30 ] ||
    fail "recorded delays $d0 $d1 $d2 $d3"
  gaps="$((stamps[1] - stamps[0])) $((stamps[2] - stamps[1])) $((stamps[3] - stamps[2]))"
  [ "$d0 $d1 $d2" = "$gaps" ] || fail "recorded delays $d0 $d1 $d2, the keys' gaps $gaps"

  # Slot 3 (device button 5) gets the new macro from the function list.
  ui_click_entry 9
  sleep 0.5
  macros=$((before + 1))
  ui_open_list 3
  ui_open_sub 9 $((9 - macros))
  ui_click_item "$macros"
  ui_apply_profile1
  [ "$(ui_ini "$work/config.ini" Config1 K3)" = $((41 + before)) ] || fail "K3 is not $((41 + before))"
  start=$(ui_testbed_report_count)
  ui_press 5
  ui_wait_testbed_reports $((start + 12))
  pass=$'07 15 04 00 00 00 00 00\n07 15 04 05 00 00 00 00\n07 15 05 00 00 00 00 00\n07 15 00 00 00 00 00 00\n07 16 00 FF 00 00 00 00\n07 15 00 00 00 00 00 00'
  [ "$(tail -n 12 "$work/reports")" = "$(printf '%s\n%s' "$pass" "$pass")" ] ||
    fail "the macro's reports did not go out"
  # Each gap between the key reports is at least the recorded delay (the
  # mouse's 15 ms at the least). The testbed stamps a report when its thread
  # takes it, up to some 20 ms late on a busy machine: that much slack.
  mapfile -t at < <(tail -n 12 "$work/reports.times")
  delays=("$d0" "$d1" "$d2")
  for p in 0 6; do
    for k in 0 1 2; do
      gap_us=$((at[p + k + 1] - at[p + k]))
      want=$(( delays[k] > 15 ? delays[k] : 15 ))
      [ "$gap_us" -ge $((want * 1000 - 20000)) ] || fail "gap $k of pass $((p / 6)): ${gap_us} us, recorded ${want} ms"
    done
  done
  echo "recorded A, B down and up with ${d0}/${d1}/${d2} ms while holding the keyboard; played twice on button 5"
  ;;
refused)
  "$probe" hold "$work/held" &
  watcher=$!
  for _ in $(seq 1 50); do [ -s "$work/held" ] && break; sleep 0.1; done
  [ -s "$work/held" ] || fail "the probe could not take the keyboard"
  control_shot MACRODISPLAY 2 "$work/events-before.png"
  record_button
  # The message box is captioned with the program's name; xdotool matches
  # names without case, so the main window ("Vornel") is left out by its id.
  message_box() { xdotool search --onlyvisible --name '^vornel$' 2>/dev/null | grep -vx "$wid" | head -n 1 || true; }
  box=""
  for _ in $(seq 1 50); do box=$(message_box); [ -n "$box" ] && break; sleep 0.1; done
  [ -n "$box" ] || fail "no message box for the refused recording"
  kill "$watcher"; wait "$watcher" 2>/dev/null || true; watcher=""
  keyboard_free || fail "the keyboard is held after a refused recording"
  xdotool windowfocus "$box" key Return
  for _ in $(seq 1 30); do [ -z "$(message_box)" ] && break; sleep 0.1; done
  [ -z "$(message_box)" ] || fail "the message box stayed"
  control_shot MACRODISPLAY 2 "$work/events-after.png"
  changed=$(compare -metric AE "$work/events-before.png" "$work/events-after.png" null: 2>&1 || true)
  [ "${changed%% *}" -lt 50 ] || fail "the event list changed after a refused recording ($changed pixels)"
  record_button # now that the keyboard is free
  keyboard_free && fail "recording did not take the keyboard once it was free"
  record_button
  echo "a held keyboard refused the recording with a message; the macro stayed as it was"
  ;;
sigterm)
  cp "$work/Macro_EN.dat" "$work/library-before"
  record_button
  keyboard_free && fail "the keyboard was free while recording"
  xdotool key a
  ui_end_vornel
  keyboard_free || fail "the keyboard is still grabbed after the program ended"
  cmp -s "$work/Macro_EN.dat" "$work/library-before" || fail "the library file changed"
  echo "SIGTERM during a recording: orderly end, keyboard free, library unchanged"
  exit 0
  ;;
shots)
  # shot NAME LEFT TOP RIGHT BOTTOM: the screen inside that box.
  shot() { import -window root -crop "$(($4 - $2))x$(($5 - $3))+$2+$3" +repage "$shots/$1"; }
  ui_origin
  mw=$(identify -format '%w' "$work/skins/main_mask.jpg")
  mh=$(identify -format '%h' "$work/skins/main_mask.jpg")
  read -r ex ey ew eh < <(layout=$advanced ui_entry 2 MACRODISPLAY)
  # "Type Hello", the last macro, is shown on entering the page. The context
  # menu on its event list's third line, the first submenus open.
  xdotool mousemove $((wx + ex + 40)) $((wy + ey + 40))
  sleep 0.3
  xdotool click 3
  sleep 0.5
  eval "$(xdotool getmouselocation --shell)"
  xdotool mousemove $((X + 30)) $((Y + 10))
  sleep 0.6
  xdotool mousemove $((X + 150)) $((Y + 10))
  sleep 0.6
  shot macro-menu.png $((wx + ex - 24)) $((wy + ey - 80)) $((wx + ex + ew + 250)) $((wy + ey + eh + 40))
  xdotool key Escape Escape Escape
  sleep 0.3
  # A recording in progress: the control reads Stop, the typed keys come in.
  record_button
  xdotool type --delay 120 "Hi"
  xdotool mousemove $((wx + mw - 60)) $((wy + mh - 20))
  sleep 0.5
  shot macro-recording.png "$wx" "$wy" $((wx + mw)) $((wy + mh))
  record_button
  echo "screenshots in $shots"
  ;;
*)
  echo "unknown scenario $scenario"
  exit 2
  ;;
esac

ui_end_vornel
