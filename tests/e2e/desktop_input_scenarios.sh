# The input scenarios the real compositors share (desktop_mutter.sh,
# desktop_kwin.sh); sourced, not run. The program runs with
# WAYLAND_DEBUG=client: where the compositor puts each pop-up
# (xdg_popup.configure) and what becomes of the shortcuts inhibitor are read
# from its own Wayland log (desktop_wayland); the input comes through
# desktop_input. Expects work, run_dir, helper, shots, desktop_name (mutter,
# kwin), fail, desktop_lib, device_lib and ui_lib.

# Evdev key codes.
key_esc=1 key_enter=28 key_a=30 key_k=37 key_ctrl=29 key_tab=15 key_alt=56 key_super=125 key_f4=62

# desktop_input_launch DESKTOP: the program from config.ini as shipped, as
# the desktop DESKTOP (XDG_CURRENT_DESKTOP) runs it, its Wayland log and the
# recording's info messages on;
# finds the window's origin (wx, wy).
desktop_input_launch() {
  cp "$run_dir/config.ini" "$work/config.ini"
  # No recording kept from an earlier step to offer (a question at start).
  rm -f "$work/Macro_EN.unsaved.dat"
  desktop_start_vornel "$helper" XDG_CURRENT_DESKTOP="$1" WAYLAND_DEBUG=client \
    QT_LOGGING_RULES="vornel.macros.info=true"
  [ "$(wc -l < "$work/reports")" -eq 13 ] || fail "expected 13 reports at start"
  desktop_window_origin
  ui_use_layout 1
  ui_measure_lists
}

# at_entry KEY [SECTION]: "X Y", the middle of a layout entry on the output.
at_entry() {
  local x y w h
  read -r x y w h < <(ui_entry "$1" "${2:-BUTTONPOS}")
  echo $((wx + x + w / 2)) $((wy + y + h / 2))
}
click_entry() { desktop_click $(at_entry "$@"); }
# hover X Y: the pointer comes to X, Y from a few pixels away, as a hand moves it.
hover() { desktop_do "move $(($1 - 4)) $2" "move $1 $2"; sleep 0.2; }
# popups_now EXPECTED: the pop-ups open ("X Y W H" a line, relative to the
# window), once they are EXPECTED or after 5 s.
popups_now() {
  local got
  for _ in $(seq 1 25); do
    got=$(desktop_wayland popups)
    [ "$got" = "$1" ] && break
    sleep 0.2
  done
  printf '%s' "$got"
}
apply_profile1() {
  local before
  before=$(wc -l < "$work/reports")
  click_entry 3
  ui_wait_testbed_reports $((before + 13))
}

# picture NAME: the compositor's picture of its output as $work/NAME.png,
# where the input tool can take one (KWin's ScreenShot2); false elsewhere.
picture() {
  [ "$desktop_name" = kwin ] || return 1
  desktop_do "shot $work/$1.png"
}
# drawn BEFORE AFTER W H X Y: the pictures differ in most of that box.
drawn() {
  local changed
  convert "$work/$1.png" -crop "${3}x$4+$5+$6" +repage "$work/$1-box.png"
  convert "$work/$2.png" -crop "${3}x$4+$5+$6" +repage "$work/$2-box.png"
  changed=$(compare -metric AE "$work/$1-box.png" "$work/$2-box.png" null: 2>&1 || true)
  [ "${changed%% *}" -gt $(($3 * $4 / 4)) ]
}

# The function list of slot 2 opens under its area, the media row's
# sub-list beside it two rows up; Volume up from the sub-list closes both,
# and after Apply a press of button 3 sends the key.
desktop_scenario_lists() {
  local x y w h list sub
  read -r x y w h < <(ui_entry 27)
  picture lists-before || true
  click_entry 27
  list=$(popups_now "$x $((y + h)) 300 300")
  [ "$list" = "$x $((y + h)) 300 300" ] || fail "function list at [$list], not under slot 2 ($x $((y + h)))"
  hover $((wx + x + list_width / 2)) $((wy + y + h + 7 * row + row / 2)) # row 8, media keys
  sub="$((x + list_width)) $((y + h - 2 * row)) 300 400"
  [ "$(popups_now "$list"$'\n'"$sub")" = "$list"$'\n'"$sub" ] ||
    fail "sub-list at [$(popups_now x | tail -n +2)], not beside the list's row 8 ($sub)"
  # Where the compositor can show its output: the lists are drawn there.
  if picture lists-open; then
    cp "$work/lists-open.png" "$shots/${desktop_name}_lists.png"
    drawn lists-before lists-open "$list_width" $((row * 10)) $((wx + x)) $((wy + y + h)) ||
      fail "the function list is not drawn under slot 2"
    drawn lists-before lists-open "$list_width" $((sub_row * 10)) $((wx + x + list_width)) $((wy + y + h - 2 * row)) ||
      fail "the sub-list is not drawn beside the list"
  fi
  hover $((wx + x + list_width + list_width / 2)) $((wy + y + h - 2 * row + 3 * sub_row + sub_row / 2))
  desktop_do press release # item 4, Volume up
  [ -z "$(popups_now "")" ] || fail "the lists stayed open after a choice: $(popups_now "")"
  apply_profile1
  [ "$(ui_ini "$work/config.ini" Config1 K2)" = 24 ] || fail "K2 is not 24 after Volume up"
  grep -qx '07 10 03 00 00 00 00 00' <(tail -n 13 "$work/reports") || fail "button 3 did not get function 0"
  local count
  count=$(wc -l < "$work/reports")
  ui_press 3
  ui_wait_testbed_reports $((count + 1))
  [ "$(tail -n 1 "$work/reports")" = "07 17 00 E9 00 00 00 00" ] || fail "no Volume up report on button 3"
}

# The press-and-hold gesture: the button goes down on slot 3 and stays
# down, the list opens under the slot, the pointer moves down into it and
# the button comes up on row 6 (the compositor keeps the pointer with the
# window that got the press), which chooses that row.
desktop_scenario_drag() {
  local x y w h list
  read -r x y w h < <(ui_entry 28)
  desktop_do "move $((wx + x + w / 2)) $((wy + y + h / 2))"
  sleep 0.2
  desktop_do press
  list=$(popups_now "$x $((y + h)) 300 300")
  [ "$list" = "$x $((y + h)) 300 300" ] || fail "held press: function list at [$list], not under slot 3"
  hover $((wx + x + list_width / 2)) $((wy + y + h + row + row / 2))
  hover $((wx + x + list_width / 2)) $((wy + y + h + 5 * row + row / 2))
  desktop_do release
  [ -z "$(popups_now "")" ] || fail "the list stayed open after the held press's release"
  apply_profile1
  [ "$(ui_ini "$work/config.ini" Config1 K3)" = 6 ] || fail "K3 is not 6 after the release on row 6"
  grep -qx '07 10 05 06 00 00 00 00' <(tail -n 13 "$work/reports") || fail "button 5 did not get function 6"
}

# Slot 0 holds the only left button: the warning opens under its area and
# takes the keys; Escape ends it with no list; Enter opens the list there,
# and its row 2 gives the left button to slot 1.
desktop_scenario_warning() {
  local x y w h warning ww wh
  read -r x y w h < <(ui_entry 25)
  read -r ww wh < <(identify -format '%w %h\n' "$work/skins/warning_mask.jpg")
  click_entry 25
  warning=$(popups_now "$x $((y + h)) $ww $wh")
  [ "$warning" = "$x $((y + h)) $ww $wh" ] ||
    fail "warning at [$warning], not under slot 0 with the mask's size ($x $((y + h)) $ww $wh)"
  desktop_key $key_esc
  popups_now "" >/dev/null
  sleep 0.3 # a list opened by mistake would show now
  [ -z "$(desktop_wayland popups)" ] || fail "Escape left the warning open or opened the list: $(desktop_wayland popups)"
  click_entry 25
  [ "$(popups_now "$warning")" = "$warning" ] || fail "the warning did not come back: [$(desktop_wayland popups)]"
  desktop_key $key_enter
  [ "$(popups_now "$x $((y + h)) 300 300")" = "$x $((y + h)) 300 300" ] ||
    fail "Enter did not open the list under slot 0: [$(desktop_wayland popups)]"
  hover $((wx + x + list_width / 2)) $((wy + y + h + row + row / 2))
  desktop_do press release
  [ -z "$(popups_now "")" ] || fail "the list stayed open after a choice"
  apply_profile1
  [ "$(ui_ini "$work/config.ini" Config1 K0)" = 2 ] || fail "K0 is not 2 after Enter and row 2"
  [ "$(ui_ini "$work/config.ini" Config1 K1)" = 1 ] || fail "K1 is not 1 after Enter and row 2"
  grep -qx '07 10 01 02 00 00 00 00' <(tail -n 13 "$work/reports") || fail "button 1 did not get function 2"
  grep -qx '07 10 02 01 00 00 00 00' <(tail -n 13 "$work/reports") || fail "button 2 did not get function 1"
}

# inhibitor_count: how many shortcuts inhibitors the program asked for.
inhibitor_count() { desktop_wayland inhibitors | grep -c '' || true; }
# inhibitor_now N STATE: the Nth inhibitor (from 1) is in STATE
# ("active held", "active released"), waiting up to 5 s.
inhibitor_now() {
  local got=""
  for _ in $(seq 1 25); do
    got=$(desktop_wayland inhibitors | sed -n "$1p" | cut -d' ' -f2-)
    [ "$got" = "$2" ] && return 0
    sleep 0.2
  done
  fail "inhibitor $1 is [$got], not [$2]; all: $(desktop_wayland inhibitors | tr '\n' ';')"
}

# start_recording N [LETTER]: a name (k, or the evdev code LETTER), the
# macro page's New, then Record; the program asks for the compositor's
# shortcuts, and has them (its Nth inhibitor).
advanced() { layout="$work/skins/INI_EN/skin_advance_en.ini" "$@"; }
start_recording() {
  # The name field: all of it replaced by one letter (a name of its own:
  # the library keeps what earlier steps recorded).
  advanced click_entry 4 EDIT
  desktop_do "keydown $key_ctrl" "key $key_a" "keyup $key_ctrl" "key ${2:-$key_k}"
  sleep 0.3
  advanced click_entry 2 # New
  advanced click_entry 4 # Record
  sleep 0.5
  [ "$(inhibitor_count)" = "$1" ] || fail "the recording asked for $(inhibitor_count) inhibitors, not $1"
  inhibitor_now "$1" "active held"
  [ "$(grep -c 'vornel.macros: recording: the compositor hands its shortcuts to the window' "$work/vornel.out")" = "$1" ] ||
    fail "the program did not log the compositor's grant"
}

# desktop_scenario_recording KEPT RECORDED: a recording takes the keys the
# compositor keeps for itself, KEPT (chords of evdev codes such as "56+15",
# held in turn and let go in reverse), besides a plain A, as RECORDED
# ("VK:ACTION " each); Stop releases the inhibitor; Set writes the events
# to the library.
desktop_scenario_recording() {
  local kept=$1 recorded=$2 library="$work/Macro_EN.dat" before events chord k
  click_entry 10 # the macro page
  sleep 0.5
  before=$(ui_ini "$library" Macros macroNum)
  start_recording 1
  for chord in $kept; do
    for k in ${chord//+/ }; do desktop_do "keydown $k"; sleep 0.1; done
    for k in $(tr '+' '\n' <<<"$chord" | tac); do desktop_do "keyup $k"; sleep 0.1; done
  done
  desktop_key $key_a
  kill -0 "$(cat "$work/reports.pid")" || fail "the program ended during the recording"
  advanced click_entry 4 # Stop
  inhibitor_now 1 "active released"
  advanced click_entry 5 # Set: writes the library
  sleep 0.5
  [ "$(ui_ini "$library" Macros macroNum)" = $((before + 1)) ] || fail "the new macro is not in the library"
  events=$(macro_record "$library" "$before" | tail -n +2 | awk '{printf "%s:%s ", $1, $2}')
  [ "$(macro_record "$library" "$before" | sed -n 1p | cut -d' ' -f1)" = k ] || fail "the new macro is not named k"
  [ "$events" = "$recorded" ] || fail "recorded events [$events], expected [$recorded]"
  [ "$(closes)" = 0 ] || fail "the compositor closed the window during the recording"
}

# closes: how many times the compositor asked the program's window to close.
closes() { grep -c 'xdg_toplevel@[0-9]*\.close()' "$work/vornel.out" || true; }

# The control: outside a recording the compositor keeps Alt+F4 for itself
# and asks the window to close, which sends it to the tray (with no tray
# host it is minimised); nothing was recorded, no inhibitor asked for.
desktop_scenario_kept() {
  desktop_do "keydown $key_alt" "key $key_f4" "keyup $key_alt"
  for _ in $(seq 1 25); do [ "$(closes)" = 1 ] && break; sleep 0.2; done
  [ "$(closes)" = 1 ] || fail "Alt+F4 outside a recording did not reach the compositor's close"
  [ "$(inhibitor_count)" = 0 ] || fail "an inhibitor without a recording"
}

# A recording whose window leaves for the tray (the close entry; with no
# tray host the window is minimised) releases the inhibitor.
desktop_scenario_hidden() {
  click_entry 10 # the macro page
  sleep 0.5
  start_recording "$1" 36 # j
  click_entry 13 # close
  inhibitor_now "$1" "active released"
}

# The mouse unplugged during a recording: the inhibitor is released, the
# program ends (status 0) and keeps the recording beside the library.
desktop_scenario_unplug() {
  advanced click_entry 4 # Record
  sleep 0.5
  inhibitor_now "$1" "active held"
  echo "remove mouse" > "$work/control"
  local rc=0
  timeout 30 tail --pid="$(cat "$work/reports.pid")" -f /dev/null || true
  wait "$tb" || rc=$?
  tb=""
  [ "$rc" -eq 0 ] || fail "exit status $rc after the unplug"
  inhibitor_now "$1" "active released"
  [ -s "$work/Macro_EN.unsaved.dat" ] || fail "the recording was not kept beside the library at the unplug"
}
