#!/usr/bin/env bash
# The real vornel used from the keyboard alone, under Xvfb inside a umockdev
# testbed that carries the mouse: xdotool sends keys only, never a pointer
# event.
# Usage: ui_keyboard.sh SCENARIO RUN_DIR TESTBED_HELPER SHOT_DIR
#   walk     profile tab 2, slot 2 gets Volume up through the list and its
#            sub-list, stage 1 gets another DPI level, Apply: the mouse gets
#            profile 2 with both changes, and a press of the button sends the key
#   macros   the macro page: Tab into the name field and out of it, New, a
#            recording that takes Tab as a recorded key, Set, a pointer speed
#            step, Apply (one click: Stop, which the recording's keys cannot
#            reach); the menu key opens the event list's menu, Escape closes it
#   warning  slot 0 holds the only left button: the warning takes the keys,
#            Tab and Enter cancel, Enter proceeds, Escape closes the list
#   tour_en  Tab through the main page: the focus mark goes round every
#   tour_cn  control once, in reading order, and comes back; screenshots of
#            the mark on the main and colour pages in that language; an LED
#            mode chosen and applied from the keys
set -euo pipefail
scenario=$1 run_dir=$2 helper=$3 shots=$4
. "$(dirname "$0")/ui_lib.sh"
ui_need_display "$@"
mkdir -p "$shots"

trap ui_cleanup_vornel EXIT
fail() { ui_testbed_fail "keyboard-$scenario-failed" "$@"; }

ver_sel=1
[ "$scenario" = tour_cn ] && ver_sel=0
ui_start_vornel "$run_dir" "$helper" "$ver_sel"
# The window holds the keyboard focus, as after a click on it, but no
# pointer event is sent.
xdotool windowfocus "$wid"
sleep 0.5

# keys KEY COUNT: KEY pressed COUNT times.
keys() {
  local i
  for ((i = 0; i < $2; i++)); do xdotool key "$1"; sleep 0.15; done
  sleep 0.3
}

# The row of the function list that holds function CODE (categories 7 to 10).
row_of() {
  local c=$1
  if ((c >= 1 && c <= 6)); then echo "$c"
  elif ((c >= 11 && c <= 16)); then echo 7
  elif ((c >= 21 && c <= 30)); then echo 8
  elif ((c >= 31 && c <= 38)); then echo 10
  elif ((c >= 41)); then echo 9
  else echo 1; fi
}

# shot NAME: the window as it is now, in $work.
shot() { import -window "$wid" "$work/$1.png"; }

# changed A B: "WxH+X+Y", the box around the pixels where window shots A and
# B differ, or nothing when they do not.
changed() {
  local box
  box=$(convert "$work/$1.png" "$work/$2.png" -compose difference -composite \
    -colorspace gray -threshold 8% -format '%@' info: 2>/dev/null || true)
  case $box in 0x0*|"") ;; *) echo "$box" ;; esac
}

case $scenario in
walk)
  # The focus starts on the active profile's tab (profile 1).
  keys Tab 1
  keys Right 1                 # profile 2
  keys space 1                 # selected; written with the next Apply
  # From the profile tabs to slot 2: Import, Export, language, web site,
  # minimise, close, page tabs, Reset, Save, Discard, Apply, slots 0 and 1.
  keys Tab 14
  keys space 1
  ui_window_at MainMenuDlg
  k2=$(ui_ini "$work/config.ini" Config2 K2)
  row=$(row_of "$k2")
  if ((row >= 7)) && xdotool search --onlyvisible --name '^SubMenuDlg$' >/dev/null 2>&1; then
    keys Escape 1              # the focus was on the function's item: back to its row
  fi
  keys Down $(((8 - row + 10) % 10)) # the media keys
  ui_window_at SubMenuDlg
  keys Right 1                 # into the sub-list, on its first item
  keys Down 3                  # Volume up
  ui_origin
  import -window root -crop "760x560+$wx+$wy" +repage "$shots/keyboard-focus-lists-en.png"
  keys Return 1
  ui_gone MainMenuDlg && ui_gone SubMenuDlg || fail "the lists stayed open after a choice"
  # From slot 2 to stage 1's level cells: slots 3 to 5, its selector, its switch.
  keys Tab 6
  old=$(ui_ini "$work/config.ini" Config2 DPI_SET0)
  keys Right 2
  keys space 1
  # Back to Apply, nine stops before the cells.
  keys shift+Tab 9
  before=$(ui_testbed_report_count)
  keys Return 1
  ui_wait_testbed_reports $((before + 13))
  [ "$(ui_ini "$work/config.ini" Init CurConfig)" = 2 ] || fail "CurConfig is not 2"
  [ "$(ui_ini "$work/config.ini" Config2 K2)" = 24 ] || fail "K2 is not 24"
  [ "$(ui_ini "$work/config.ini" Config2 DPI_SET0)" = $(((old + 2) % 12)) ] ||
    fail "DPI_SET0 is $(ui_ini "$work/config.ini" Config2 DPI_SET0), not $(((old + 2) % 12))"
  ui_same_reports "$(ui_expected_reports Config2)" "$(tail -n 13 "$work/reports")" ||
    fail "the reports do not carry profile 2"
  grep -qx '07 10 03 00 00 00 00 00' <(tail -n 13 "$work/reports") || fail "button 3 did not get function 0"
  ui_press 3
  ui_wait_testbed_reports $((before + 14))
  [ "$(tail -n 1 "$work/reports")" = "07 17 00 E9 00 00 00 00" ] || fail "no Volume up report"
  echo "keyboard only: profile 2, slot 2 on Volume up, stage 1 two levels up, applied; the key plays"
  ;;
macros)
  library="$work/Macro_EN.dat"
  count=$(ui_ini "$library" Macros macroNum)
  keys Tab 8                   # the profile tabs ... the page tabs
  keys Right 1
  keys space 1                 # the macro page; its tab keeps the focus
  sleep 0.5
  keys Tab 4                   # language, web site, minimise, close ... the macro list
  import -window "$wid" "$shots/keyboard-focus-macro-list-en.png"
  keys Tab 5                   # New, Delete, Import, Export, the name field
  xdotool key ctrl+a
  xdotool type --delay 60 "Keys"
  keys shift+Tab 4             # back to New: the field lets the focus go
  keys space 1                 # New puts the focus on the macro list
  keys Tab 7                   # New ... the event list, Record
  keys space 1                 # Record puts the focus on the event list
  sleep 0.5
  # The keyboard is the recording's now: Tab is recorded, not used.
  xdotool key Tab; sleep 0.3
  xdotool key a; sleep 0.3
  layout="$work/skins/INI_EN/skin_advance_en.ini" ui_click_entry 4 # Stop
  sleep 0.5
  # The event list holds the focus: the menu key opens its menu at the
  # selected line, and Escape closes it without a change. Compared beside
  # the list, where the menu opens (the Stop click left a hover below).
  ui_origin
  read -r ex ey ew eh < <(layout="$work/skins/INI_EN/skin_advance_en.ini" ui_entry 2 MACRODISPLAY)
  beside() { import -window root -crop "$((ew + 240))x$eh+$((wx + ex))+$((wy + ey))" +repage "$work/$1.png"; }
  beside menu-before
  xdotool key Menu
  for _ in $(seq 1 30); do
    sleep 0.2; beside menu-open
    [ -n "$(changed menu-before menu-open)" ] && break
  done
  [ -n "$(changed menu-before menu-open)" ] || fail "the menu key opened no menu on the event list"
  xdotool key Escape
  for _ in $(seq 1 30); do
    sleep 0.2; beside menu-closed
    [ -z "$(changed menu-before menu-closed)" ] && break
  done
  [ -z "$(changed menu-before menu-closed)" ] || fail "Escape left the menu open"
  keys Tab 4                   # Record, Repeat, the repeat field, Set
  keys space 1
  sleep 0.5
  [ "$(ui_ini "$library" Macros macroNum)" = $((count + 1)) ] || fail "the new macro is not in the library"
  mapfile -t rec < <(macro_record "$library" "$count")
  [ "${rec[0]%% *}" = Keys ] || fail "the new macro is named ${rec[0]%% *}"
  events=$(printf '%s\n' "${rec[@]:1}" | awk '{print $1, $2}' | paste -sd, -)
  [ "$events" = "9 1,9 2,65 1,65 2" ] || fail "recorded: $events, not Tab and A"
  # The pointer speed group lands on the profile's speed (DPI_SPEED 4).
  speed=$(ui_ini "$work/config.ini" Config1 DPI_SPEED)
  keys Tab 2
  keys Right 1
  keys space 1
  keys shift+Tab 13            # back to Apply
  before=$(ui_testbed_report_count)
  keys Return 1
  ui_wait_testbed_reports $((before + 13))
  [ "$(ui_ini "$work/config.ini" Config1 DPI_SPEED)" = $(((speed + 1) % 10)) ] || fail "DPI_SPEED did not step"
  ui_same_reports "$(ui_expected_reports Config1)" "$(tail -n 13 "$work/reports")" ||
    fail "the reports do not carry profile 1"
  echo "macro page from the keyboard: a named macro, Tab recorded, Set; a speed step applied"
  ;;
warning)
  # Slot 0 alone holds the left button in profile 1.
  keys Tab 13                  # the profile tabs ... slot 0
  keys space 1
  ui_window_at WarningDlg
  keys Tab 1                   # onto cancel
  ui_origin
  import -window root -crop "760x560+$wx+$wy" +repage "$shots/keyboard-focus-warning-en.png"
  keys Return 1
  ui_gone WarningDlg || fail "Enter on cancel did not end the warning"
  ui_gone MainMenuDlg || fail "cancel opened the list"
  keys space 1
  ui_window_at WarningDlg
  keys Return 1                # proceed holds the focus when the warning opens
  ui_gone WarningDlg || fail "Enter did not end the warning"
  ui_window_at MainMenuDlg
  keys Escape 1
  ui_gone MainMenuDlg || fail "Escape did not close the list"
  # The focus is back on slot 0: Tab goes on to slot 1, whose list opens
  # without a warning; row 1 holds the focus there (slot 1 is the right
  # button, row 2); Up and Enter give it the left button.
  keys Tab 1
  keys Return 1
  ui_window_at MainMenuDlg
  keys Up 1
  keys Return 1
  ui_gone MainMenuDlg || fail "the list stayed open after a choice"
  before=$(ui_testbed_report_count)
  keys shift+Tab 2             # slot 0, Apply
  keys Return 1
  ui_wait_testbed_reports $((before + 13))
  [ "$(ui_ini "$work/config.ini" Config1 K1)" = 1 ] || fail "K1 is not 1"
  [ "$(ui_ini "$work/config.ini" Config1 K0)" = 1 ] || fail "K0 is not 1"
  echo "the warning answered from the keyboard: cancel kept the list closed, proceed opened it"
  ;;
tour_en|tour_cn)
  # tour PAGE: Tab once per stop of the page and once more; each
  # shot's mark must lie on the stop expected there, in reading order, and
  # the last one on the first again.
  tour() {
    local page=$1 stops n i box area
    stops=$(python3 - "$work/skins" "$ver_sel" "$page" <<'EOF'
import sys
skins, ver_sel, page = sys.argv[1], sys.argv[2], sys.argv[3]
suffix, folder = ("_en", "INI_EN") if ver_sel == "1" else ("", "INI_CN")
def table(name):
    entries, section = {}, None
    for line in open(f"{skins}/{folder}/{name}{suffix}.ini", encoding="utf-8-sig"):
        line = line.strip()
        if line.startswith("["):
            section = line[1:line.index("]")].upper()
        elif section == "BUTTONPOS" and "=" in line:
            k, v = line.split("=", 1)
            f = v.split(",")
            entries[int(k)] = [int(x or 0) for x in f[1:5]]
    return entries
main = table("skin_main")
color = table("skin_color")
# The header's top line, its second line, then the page, as a reader goes.
order = [range(4, 9)] + ([[14], [15]] if page == "main" else []) + [[17, 18], [19], [12], [13],
         range(9, 12), [16]] + ([[0]] if page == "main" else []) + [[2], [3]]
stops = [[main[e] for e in group] for group in order]
if page == "main":
    stops += [[main[e]] for e in range(25, 31)]
    for s in range(4):
        stops += [[main[54 + s]], [main[46 + s]], [main[e] for e in range(66 + 12 * s, 78 + 12 * s)]]
    stops += [[main[41], main[42]]]
else:
    stops += [[color[e] for e in range(4)]]
for group in stops:
    x0 = min(a[0] for a in group); y0 = min(a[1] for a in group)
    x1 = max(a[0] + a[2] for a in group); y1 = max(a[1] + a[3] for a in group)
    print(x0, y0, x1, y1)
EOF
)
    n=$(wc -l <<<"$stops")
    shot "$page-none"
    cp "$work/$page-none.png" "$work/$page-0.png"
    for ((i = 1; i <= n + 1; i++)); do
      xdotool key Tab
      # The mark moves with the next paint; a busy machine may take a while.
      for _ in $(seq 1 30); do
        sleep 0.2
        shot "$page-$i"
        [ -n "$(changed "$page-$((i - 1))" "$page-$i")" ] && break
      done
      box=$(changed "$page-none" "$page-$i")
      [ -n "$box" ] || fail "no focus mark after Tab $i on the $page page"
      area=$(sed -n "$(((i - 1) % n + 1))p" <<<"$stops")
      python3 - "$box" $area <<'EOF' || fail "Tab $i on the $page page: mark at $box, the stop is $area"
import re, sys
w, h, x, y = map(int, re.match(r"(\d+)x(\d+)\+(\d+)\+(\d+)", sys.argv[1]).groups())
x0, y0, x1, y1 = map(int, sys.argv[2:6])
# The mark frames one control of the stop, a few pixels outside its area.
ok = x >= x0 - 4 and y >= y0 - 4 and x + w <= x1 + 4 and y + h <= y1 + 4 and w >= 4 and h >= 4
sys.exit(0 if ok else 1)
EOF
    done
    [ "$(changed "$page-1" "$page-$((n + 1))")" = "" ] || fail "the focus did not come back to the first stop"
    echo "$page page: $n stops, each marked once in reading order, and back to the first"
  }
  tour main
  lang=${scenario#tour_}
  # Slot 2 focused, with the pointer's hover nowhere: the mark as the user sees it.
  keys Tab 14
  import -window "$wid" "$shots/keyboard-focus-slot-$lang.png"
  keys Tab 6
  keys Right 3
  import -window "$wid" "$shots/keyboard-focus-dpi-$lang.png"
  # The colour page from the keyboard: the page tabs, Right twice, Space.
  keys shift+Tab 13
  keys Right 2
  keys space 1
  sleep 0.5
  # Reset, Discard, Apply, then the LED modes on the current one (Breathing);
  # Down and Space choose Flashing, Shift+Tab and Enter apply it.
  keys Tab 4
  import -window "$wid" "$shots/keyboard-focus-colour-$lang.png"
  keys Down 1
  keys space 1
  keys shift+Tab 1
  before=$(ui_testbed_report_count)
  keys Return 1
  ui_wait_testbed_reports $((before + 13))
  [ "$(ui_ini "$work/config.ini" Config1 LED_STATUS)" = 1 ] || fail "LED_STATUS is not 1"
  ui_same_reports "$(ui_expected_reports Config1)" "$(tail -n 13 "$work/reports")" ||
    fail "the reports do not carry profile 1"
  echo "screenshots of the focus mark in $lang"
  ;;
*)
  echo "unknown scenario $scenario"; exit 2
  ;;
esac
ui_end_vornel
