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
#            keyboard is free afterwards; the library file is unchanged and
#            the recording is kept beside it
#   switch   a recording runs when 中文 is clicked: it ends first, the question
#            about the unsaved macros is answered Save, the English library
#            holds the recording in the macro shown, its other macros and
#            the Chinese ones are as before; a key typed after the switch and
#            Set change no Chinese macro
#   unplug   the mouse unplugged with unsaved macros: they are kept beside the
#            library, which is unchanged; the next start offers them, Restore
#            brings them back unsaved and Set writes them
#   reloads  Record with no list line selected records the macro shown; New
#            with a name that exists shows that macro; a recording ended by
#            Reset, and one ended by macro Import after its question: the
#            keyboard is free, the recording reached only the macro shown,
#            and the library is the defaults, then the imported file
#   delay    a delay typed into the event list's editor is stored into the
#            macro it was opened on before Set, a page tab or Delete acts:
#            Set writes it, the page tab keeps it, and Delete never hands it
#            to the macro that moves into the deleted one's place
#   bound    device button 5 is bound to a later macro; an earlier one is
#            deleted without Set and the mouse unplugged; the next start
#            restores the kept macros and Set writes them: every stored
#            profile's button follows its macro, and the button plays the
#            same macro as before
#   kept_switch
#            unsaved Chinese macros kept at an earlier end are offered at the
#            switch to 中文, in Chinese; Restore, then Set writes them
#   marks    screenshots of the unsaved-changes mark and of the questions, in
#            English and in Chinese; Set over a read-only library says so
#            and the mark stays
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

# set_ini FILE SECTION KEY VALUE: one key of a settings file set.
set_ini() {
  python3 - "$@" <<'PY'
import sys
path, section, key, value = sys.argv[1:]
out, inside, done = [], False, False
for line in open(path, encoding="utf-8-sig").read().splitlines():
    if line.startswith("["):
        if inside and not done:
            out.append(f"{key}={value}"); done = True
        inside = line.strip()[1:-1].upper() == section.upper()
    elif inside and line.split("=", 1)[0].strip().upper() == key.upper():
        line, done = f"{key}={value}", True
    out.append(line)
if not done:
    out += ([] if inside else [f"[{section}]"]) + [f"{key}={value}"]
open(path, "w").write("\n".join(out) + "\n")
PY
}

# The shipped files, in English.
ui_prepare_vornel "$run_dir" 1
case $scenario in
bound)
  # Slot 3 (device button 5) plays "Select Line", the fifth English macro,
  # in profiles 1 and 2 and the applied copy.
  for section in Config1 Config2 Config6; do set_ini "$work/config.ini" "$section" K3 45; done
  ;;
kept_switch)
  # Chinese macros kept at an earlier end: the library with its first macro
  # set to repeat 7 times.
  python3 - "$work/Macro_CN.dat" "$work/Macro_CN.unsaved.dat" <<'PY'
import sys
lines = open(sys.argv[1], encoding="utf-8-sig").read().splitlines()
for i, line in enumerate(lines):
    if line.startswith("0="):
        v = line[2:]
        lines[i] = "0=" + v[:120] + "001" + "007" + "000" + v[129:]
open(sys.argv[2], "w").write("\n".join(lines) + "\n")
PY
  ;;
esac
ui_launch_vornel "$helper"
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
# The program's question or message box: captioned with the program's name
# like the main window ("Vornel"; xdotool matches names without case).
message_box() { xdotool search --onlyvisible --name '^vornel$' 2>/dev/null | grep -vx "$wid" | head -n 1 || true; }
wait_box() {
  box=""
  for _ in $(seq 1 50); do box=$(message_box); [ -n "$box" ] && break; sleep 0.1; done
  [ -n "$box" ] || fail "no question box: $1"
  sleep 0.3
}
# answer KEY: the open box gets KEY (Return: its first answer, Escape: its last).
answer() {
  xdotool windowfocus "$box" key "$1"
  for _ in $(seq 1 30); do [ -z "$(message_box)" ] && break; sleep 0.1; done
  [ -z "$(message_box)" ] || fail "the question box stayed"
  sleep 0.3
}
box_shot() { import -window "$box" "$shots/$1"; }
# The area of the macro library's column: its title down to its hint line.
library_shot() {
  local x y w h hx hy hw hh
  read -r x y w h < <(layout=$1 ui_entry 38)
  read -r hx hy hw hh < <(layout=$1 ui_entry 46)
  import -window "$wid" -crop "${w}x$((hy + hh - y))+$x+$y" +repage "$shots/$2"
}
# relaunch: the program started again over the same files; two windows
# may be captioned Vornel then (a question): the main one has the mask's size.
relaunch() {
  rm -f "$work/control" "$work"/reports*
  ui_launch_vornel "$helper"
  local mw id
  mw=$(identify -format '%w' "$work/skins/main_mask.jpg")
  wid=""
  for _ in $(seq 1 50); do
    for id in $(xdotool search --onlyvisible --name '^vornel$' 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$id")"
      [ "$WIDTH" = "$mw" ] && wid=$id
    done
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || fail "no main window after the restart"
}
# pick_macro LINE: the macro list's line LINE (from 0) chosen with the keyboard.
pick_macro() {
  local x y w h
  read -r x y w h < <(layout=$advanced ui_entry 1 MACRODISPLAY)
  ui_origin
  xdotool mousemove $((wx + x + w / 2)) $((wy + y + 6))
  sleep 0.2
  xdotool click 1
  sleep 0.2
  xdotool key Home
  for _ in $(seq 1 "$1"); do xdotool key Down; done
  sleep 0.3
}
# records FILE [SKIP]: every macro of a library, one record after another,
# but the one at index SKIP.
records() {
  local n i
  n=$(ui_ini "$1" Macros macroNum)
  for i in $(seq 0 $((n - 1))); do
    [ "$i" = "${2:--1}" ] && continue
    echo "#$i"; macro_record "$1" "$i"
  done
}
# Shots of the name field and the event list, the macro shown.
shown_shot() {
  control_shot EDIT 4 "$work/$1-name.png"
  control_shot MACRODISPLAY 2 "$work/$1-events.png"
}
# same_shot A B: the two shots of the macro shown agree.
same_shot() {
  local part changed
  for part in name events; do
    changed=$(compare -metric AE "$work/$1-$part.png" "$work/$2-$part.png" null: 2>&1 || true)
    [ "${changed%% *}" -lt 20 ] || return 1
  done
}
# type_delay MS: Modify Delay on the second line of the event list (the
# delay after the first event), MS typed into its editor, left open.
type_delay() {
  local x y w h
  read -r x y w h < <(layout=$advanced ui_entry 2 MACRODISPLAY)
  ui_origin
  xdotool mousemove $((wx + x + w / 2)) $((wy + y + 25))
  sleep 0.2
  xdotool click 3
  sleep 0.5
  # The menu opens at the pointer; its third row is "Modify Delay".
  xdotool mousemove_relative 40 49
  sleep 0.3
  xdotool click 1
  sleep 0.3
  xdotool key ctrl+a
  xdotool type --delay 30 "$1"
  sleep 0.2
}
# delay_of LIBRARY INDEX: the delay after the first event of a macro.
delay_of() { macro_record "$1" "$2" | sed -n 2p | cut -d' ' -f3; }
# play BUTTON FILE: the mouse presses BUTTON; the reports that follow, once
# they stop coming, go to FILE.
play() {
  local start n last
  start=$(ui_testbed_report_count)
  ui_press "$1"
  last=-1
  for _ in $(seq 1 40); do
    sleep 0.5
    n=$(ui_testbed_report_count)
    [ "$n" = "$last" ] && [ "$n" -gt "$start" ] && break
    last=$n
  done
  tail -n +$((start + 1)) "$reports" > "$2"
  [ -s "$2" ] || fail "button $1 played nothing"
}
# wait_end: the program (unplugged or signalled) ends with status 0.
wait_end() {
  local rc=0
  timeout 10 tail --pid="$(cat "$work/reports.pid")" -f /dev/null || true
  wait "$tb" || rc=$?
  tb=""
  [ "$rc" -eq 0 ] || fail "exit status $rc at the end"
}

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
  mapfile -t kept < <(macro_record "$work/Macro_EN.unsaved.dat" 5)
  [[ "${kept[0]}" =~ ^Type_Hello\ 0\ 1\ [12]$ ]] && [ "${kept[1]% *}" = "65 1" ] ||
    fail "the recording was not kept beside the library: ${kept[*]}"
  echo "SIGTERM during a recording: orderly end, keyboard free, library unchanged, the recording kept"
  exit 0
  ;;
switch)
  cp "$work/Macro_CN.dat" "$work/chinese-before"
  records "$work/Macro_EN.dat" 5 > "$work/english-others"
  records "$work/Macro_CN.dat" > "$work/chinese-records"
  # "Type Hello", the last macro, is shown on entering the page.
  record_button
  xdotool key a
  ui_click_entry 17 # 中文
  wait_box "the language switch did not ask about the recorded macro"
  keyboard_free || fail "the recording still holds the keyboard while the question is open"
  answer Return # Save
  ui_use_layout 0
  [ "$(ui_ini "$work/config.ini" Init VER_SEL)" = 0 ] || fail "the language did not switch"
  xdotool key b # nobody records now
  sleep 0.5
  cmp -s "$work/Macro_CN.dat" "$work/chinese-before" || fail "the Chinese library changed"
  [ ! -e "$work/Macro_EN.unsaved.dat" ] || fail "a saved recording was also kept aside"
  mapfile -t rec < <(macro_record "$work/Macro_EN.dat" 5)
  [ "${rec[0]}" = "Type_Hello 0 1 2" ] || fail "English macro 5: ${rec[*]}"
  [ "${rec[1]% *}" = "65 1" ] && [ "${rec[2]}" = "65 2 30" ] || fail "recorded events: ${rec[*]:1}"
  [ "$(records "$work/Macro_EN.dat" 5)" = "$(cat "$work/english-others")" ] || fail "another English macro changed"
  # The original fault: a key typed in Chinese, then Set, went into the
  # Chinese macro at the recorded index.
  advanced="$work/skins/INI_CN/skin_advance.ini"
  xdotool key c
  click_advanced 5 # 设定
  sleep 0.5
  [ "$(records "$work/Macro_CN.dat")" = "$(cat "$work/chinese-records")" ] || fail "Set after the switch changed a Chinese macro"
  ui_end_vornel
  [ ! -e "$work/Macro_CN.unsaved.dat" ] || fail "unsaved Chinese macros were kept at the end"
  echo "a recording across 中文 ended first, was saved into the macro shown; the Chinese library is byte-identical"
  exit 0
  ;;
unplug)
  cp "$work/Macro_EN.dat" "$work/library-before"
  click_advanced 6 # Repeat on: the library has an unsaved change
  library_shot "$advanced" unsaved-mark-en.png
  echo "remove mouse" > "$work/control"
  wait_end
  [ "$(tail -n 1 "$reports")" = "07 20 00 00 00 00 00 00" ] || fail "the exit notice is not the last report"
  cmp -s "$work/Macro_EN.dat" "$work/library-before" || fail "the unplug wrote the library"
  [ -f "$work/Macro_EN.unsaved.dat" ] || fail "the unsaved macros were not kept"
  mapfile -t kept < <(macro_record "$work/Macro_EN.unsaved.dat" 5)
  [ "${kept[0]}" = "Type_Hello 1 1 12" ] || fail "kept macro 5: ${kept[0]}"

  # The next start offers them once the window is up.
  relaunch
  wait_box "the next start did not offer the kept macros"
  box_shot kept-question-en.png
  answer Return # Restore
  [ ! -e "$work/Macro_EN.unsaved.dat" ] || fail "the kept file stayed after Restore"
  cmp -s "$work/Macro_EN.dat" "$work/library-before" || fail "Restore wrote the library"
  ui_click_entry 10 # the advanced page: the restored change shows as unsaved
  sleep 0.5
  library_shot "$advanced" restored-mark-en.png
  changed=$(compare -metric AE "$shots/unsaved-mark-en.png" "$shots/restored-mark-en.png" null: 2>&1 || true)
  [ "${changed%% *}" -lt 50 ] || fail "the restored library does not show the unsaved mark ($changed pixels differ)"
  click_advanced 5 # Set writes them
  sleep 0.5
  mapfile -t saved < <(macro_record "$work/Macro_EN.dat" 5)
  [ "${saved[0]}" = "Type_Hello 1 1 12" ] || fail "Set did not write the restored macros: ${saved[0]}"
  ui_end_vornel
  [ ! -e "$work/Macro_EN.unsaved.dat" ] || fail "saved macros were kept aside again"
  echo "unplugged with an unsaved change: kept beside the library; offered at the next start, restored unsaved, written by Set"
  exit 0
  ;;
reloads)
  library="$work/Macro_EN.dat"
  # Record with the selection taken away (Ctrl+Space) records the macro shown.
  records "$library" 2 > "$work/others"
  pick_macro 2 # "Save"
  shown_shot save
  xdotool key ctrl+space
  sleep 0.3
  record_button
  xdotool key a
  record_button # Stop
  click_advanced 5 # Set
  sleep 0.5
  mapfile -t rec < <(macro_record "$library" 2)
  [ "${rec[0]% *}" = "Save 0 1" ] && [ "${rec[1]% *}" = "65 1" ] && [ "${rec[2]% *}" = "65 2" ] ||
    fail "Record without a selection: macro 2 holds ${rec[*]}"
  [ "$(records "$library" 2)" = "$(cat "$work/others")" ] || fail "Record without a selection changed another macro"

  # New with the name of a macro that exists shows that macro: its name and events.
  pick_macro 3 # "Copy All"
  shown_shot copy-all
  pick_macro 0
  type_into EDIT 4 "Copy All"
  click_advanced 2 # New
  sleep 0.3
  shown_shot new-copy-all
  same_shot copy-all new-copy-all || fail "New with an existing name does not show that macro"
  [ "$(ui_ini "$library" Macros macroNum)" = 6 ] || fail "New with an existing name wrote the library"

  # A recording ended by Reset: the keyboard is free, the library is the defaults.
  records "$work/skins/INI_EN/defMacro.dat" > "$work/defaults"
  record_button
  xdotool keydown a
  ui_click_entry 16 # Reset
  sleep 0.5
  xdotool keyup a
  keyboard_free || fail "the recording held the keyboard after Reset"
  sleep 0.3
  [ "$(records "$library")" = "$(cat "$work/defaults")" ] || fail "the library after Reset is not the defaults"

  # A recording ended by macro Import: the question first (Save), then the
  # file dialog; the recording reached only the macro shown, and the
  # imported macros get nothing from the key released afterwards.
  cp "$work/Macro_CN.dat" "$work/imported.dat"
  records "$library" 5 > "$work/others"
  record_button
  xdotool keydown b
  click_advanced 0 # Import
  wait_box "macro Import did not ask about the recorded macro"
  box_shot import-question-en.png
  keyboard_free || fail "the recording held the keyboard while the question was open"
  answer Return # Save
  ui_window_at Open
  xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
  sleep 0.3
  xdotool type --delay 15 "$work/imported.dat"
  xdotool key Return
  sleep 0.8
  xdotool keyup b
  [ "$(records "$library" 5)" = "$(cat "$work/others")" ] || fail "the recording reached another macro"
  mapfile -t rec < <(macro_record "$library" 5)
  [ "${rec[1]% *}" = "66 1" ] || fail "the recording was not saved into the macro shown: ${rec[*]}"
  click_advanced 5 # Set writes the imported macros
  sleep 0.5
  [ "$(records "$library")" = "$(records "$work/imported.dat")" ] || fail "the library is not the imported file"
  echo "Record without a selection, New with an existing name, Reset and Import during a recording: only what was shown changed"
  ;;
delay)
  library="$work/Macro_EN.dat"
  pick_macro 2 # "Save"
  type_delay 500
  click_advanced 5 # Set
  sleep 0.5
  [ "$(delay_of "$library" 2)" = 500 ] || fail "Set wrote delay $(delay_of "$library" 2), not the typed 500"
  type_delay 600
  ui_click_entry 9 # the main page
  sleep 0.3
  ui_click_entry 10 # and back
  sleep 0.3
  click_advanced 5
  sleep 0.5
  [ "$(delay_of "$library" 2)" = 600 ] || fail "the page tab lost the typed delay: $(delay_of "$library" 2)"
  records "$library" | sed '1,/^#3$/d; /^#/d' > "$work/after-save"
  type_delay 777
  click_advanced 3 # Delete
  sleep 0.3
  xdotool key Return # an editor left open would take this
  click_advanced 5
  sleep 0.5
  [ "$(ui_ini "$library" Macros macroNum)" = 5 ] || fail "Delete did not delete"
  [ "$(records "$library" | sed '1,/^#2$/d; /^#/d')" = "$(cat "$work/after-save")" ] ||
    fail "the delay typed before Delete went into a later macro"
  echo "a typed delay: Set writes it, a page tab keeps it, Delete never moves it into the next macro"
  ;;
bound)
  cp "$work/Macro_EN.dat" "$work/library-before"
  play 5 "$work/select-line"
  pick_macro 2 # "Save"
  click_advanced 3 # Delete, not saved
  echo "remove mouse" > "$work/control"
  wait_end
  cmp -s "$work/Macro_EN.dat" "$work/library-before" || fail "the unplug wrote the library"
  [ "$(ui_ini "$work/Macro_EN.unsaved.dat" Macros macroNum)" = 5 ] || fail "the deletion was not kept"
  for section in Config1 Config2 Config6; do
    [ "$(ui_ini "$work/config.ini" "$section" K3)" = 45 ] || fail "the unplug changed $section's button"
  done

  relaunch
  wait_box "the next start did not offer the kept macros"
  answer Return # Restore
  ui_click_entry 10
  sleep 0.5
  click_advanced 5 # Set writes the library and moves the buttons with their macros
  sleep 0.5
  [ "$(ui_ini "$work/Macro_EN.dat" Macros macroNum)" = 5 ] || fail "Set did not write the restored library"
  [ "$(macro_record "$work/Macro_EN.dat" 3 | sed -n 1p | cut -d' ' -f1)" = Select_Line ] ||
    fail "Select Line is not the fourth macro of the library"
  for section in Config1 Config2 Config6; do
    [ "$(ui_ini "$work/config.ini" "$section" K3)" = 44 ] ||
      fail "$section's button names slot $(ui_ini "$work/config.ini" "$section" K3), not Select Line's 44"
  done
  ui_click_entry 9
  sleep 0.5
  ui_apply_profile1
  play 5 "$work/after"
  cmp -s "$work/select-line" "$work/after" ||
    fail "button 5 plays another macro: $(paste -sd' ' "$work/after"), was $(paste -sd' ' "$work/select-line")"
  echo "a deletion kept at an unplug, restored and set: the buttons of every stored profile follow their macros"
  ;;
kept_switch)
  cp "$work/Macro_CN.dat" "$work/chinese-before"
  sleep 1
  [ -z "$(message_box)" ] || fail "the English start offered the Chinese macros"
  ui_click_entry 17 # 中文
  wait_box "the switch to 中文 did not offer the kept Chinese macros"
  box_shot kept-question-cn.png
  answer Return # Restore
  ui_use_layout 0
  advanced="$work/skins/INI_CN/skin_advance.ini"
  [ ! -e "$work/Macro_CN.unsaved.dat" ] || fail "the kept file stayed after Restore"
  cmp -s "$work/Macro_CN.dat" "$work/chinese-before" || fail "Restore wrote the library"
  sleep 0.5
  library_shot "$advanced" restored-mark-cn.png
  click_advanced 5 # 设定 writes them
  sleep 0.5
  [ "$(macro_record "$work/Macro_CN.dat" 0 | sed -n 1p | cut -d' ' -f2,3)" = "1 7" ] ||
    fail "Set did not write the restored macro: $(macro_record "$work/Macro_CN.dat" 0 | sed -n 1p)"
  echo "kept Chinese macros offered at the switch to 中文, restored unsaved, written by Set"
  ;;
marks)
  click_advanced 6 # Repeat on
  library_shot "$advanced" unsaved-mark-en.png
  ui_click_entry 17 # 中文
  wait_box "no question before the switch"
  box_shot unsaved-question-en.png
  answer Escape # Cancel: still English, still unsaved
  [ "$(ui_ini "$work/config.ini" Init VER_SEL)" = 1 ] || fail "Cancel switched the language"
  ui_click_entry 17
  wait_box "no question before the switch"
  answer Return # Save, then the switch
  ui_use_layout 0
  advanced="$work/skins/INI_CN/skin_advance.ini"
  sleep 0.5
  library_shot "$advanced" saved-cn.png
  click_advanced 6
  library_shot "$advanced" unsaved-mark-cn.png
  ui_click_entry 18 # English
  wait_box "no question before the switch"
  box_shot unsaved-question-cn.png
  answer Escape
  # Set over a library that cannot be written says so and keeps the mark.
  cp "$work/Macro_CN.dat" "$work/chinese-before"
  chmod 444 "$work/Macro_CN.dat"
  click_advanced 5 # 设定
  wait_box "no message when the library could not be written"
  box_shot library-not-written-cn.png
  answer Return
  cmp -s "$work/Macro_CN.dat" "$work/chinese-before" || fail "the read-only library changed"
  library_shot "$advanced" still-unsaved-cn.png
  changed=$(compare -metric AE "$shots/unsaved-mark-cn.png" "$shots/still-unsaved-cn.png" null: 2>&1 || true)
  [ "${changed%% *}" -lt 50 ] || fail "the unsaved mark went though nothing was saved ($changed pixels differ)"
  chmod 644 "$work/Macro_CN.dat"
  echo "screenshots in $shots"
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
