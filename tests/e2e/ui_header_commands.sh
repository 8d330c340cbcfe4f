#!/usr/bin/env bash
# The header's language, reset, export and import entries on the real
# vornel, under Xvfb inside a umockdev testbed that carries the mouse, with
# xdotool at the places the layout files give and in the real file dialogs.
# Usage: ui_header_commands.sh SCENARIO RUN_DIR TESTBED_HELPER SHOT_DIR
#   language  English to Chinese and back through the header: only VER_SEL
#             changes, nothing is sent, the window shows the other captions
#             (both photographed) and looks as before once back
#   reset     on profile 2 with the user's own settings and macros: every
#             profile and the English library return to the factory's, the
#             mouse receives factory profile 2, the Chinese library stays
#   files     export into a new file, again after one change (the overwrite
#             question answered yes): only that key changes; cancelling
#             either dialog changes no byte; import of a file without
#             FIRE_TIME shows it, saves and sends nothing, apply sends it
#   refused_en, refused_cn
#             import of a file without [Config7]: refused with a message
#             (photographed) in the window's language, nothing changes;
#             apply then sends the profile that was there, left click and
#             all, and config.ini keeps every byte
#   no_left   import of a [Config7] that gives the left click away: apply
#             asks the left-button warning first (photographed); Escape
#             sends and writes nothing, proceed applies it
#   export_failed, export_failed_cn
#             export over a read-only file: a message in the window's
#             language (photographed) says so, the file keeps its bytes
#   slip      press on Save, slide onto Reset, release there: nothing is
#             reset, sent or written; a click on Reset still resets
set -euo pipefail
scenario=$1 run_dir=$2 helper=$3 shots=$4
. "$(dirname "$0")/ui_lib.sh"
ui_need_display "$@"
mkdir -p "$shots"

trap ui_cleanup_vornel EXIT
fail() { ui_testbed_fail "header-$scenario-failed" "$@"; }

# The pointer off the window, so that no entry is lit.
pointer_away() { xdotool mousemove 1590 890; sleep 0.4; }
# shot_window FILE: the main window as the screen shows it.
shot_window() {
  ui_origin
  import -window root -crop "$(identify -format '%wx%h' "$work/skins/main_mask.jpg")+$wx+$wy" \
    +repage "$1"
}
# differing FILE1 FILE2: how many pixels differ.
differing() {
  local n
  n=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
  echo "${n%% *}"
}
# library FILE: the macros a library file holds: its count, then one line each.
library() {
  python3 - "$1" <<'EOF'
import sys
values, section = {}, None
for line in open(sys.argv[1], encoding="utf-8-sig"):
    line = line.strip()
    if line.startswith("["):
        section = line[1:line.index("]")].upper()
    elif section == "MACROS" and "=" in line:
        k, v = line.split("=", 1)
        values.setdefault(k.strip().upper(), v.strip())
count = int(values.get("MACRONUM", "0"))
print(count)
for i in range(count):
    print(values.get(str(i), ""))
EOF
}
# Every file of the work folder with its checksum, but the testbed's own
# and the test's pictures.
files_state() {
  (cd "$work" && find . -type f ! -name 'reports*' ! -name vornel.out ! -name '*.png' -print0 | sort -z |
     xargs -0 md5sum)
}
# dialog NAME: waits for the file dialog titled NAME and gives it the keyboard.
dialog() {
  ui_window_at "$1"
  xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
  sleep 0.3
}
# Answers the overwrite question, a small window with the save dialog's
# title, with its Yes button's key.
answer_yes() {
  local box=""
  for _ in $(seq 1 50); do
    for w in $(xdotool search --onlyvisible --name '^Save As$' 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$w")"
      [ "$WIDTH" -lt 450 ] && box=$w
    done
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || fail "no overwrite question"
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  sleep 0.3
  xdotool key y
  sleep 0.5
}
# The message box is captioned with the program's name; xdotool matches
# names without case, so the main window ("Vornel") is left out by its id.
message_box() { xdotool search --onlyvisible --name '^vornel$' 2>/dev/null | grep -vx "$wid" | head -n 1 || true; }
# type_path PATH: types a path into the open dialog and confirms it.
type_path() {
  xdotool type --delay 15 "$1"
  sleep 0.3
  xdotool key Return
  sleep 0.5
}

case $scenario in
language)
  ui_start_vornel "$run_dir" "$helper" 1
  before=$(cat "$work/config.ini")
  pointer_away
  shot_window "$work/en-before.png"

  ui_click_entry 17 # 中文
  pointer_away
  ui_use_layout 0
  expected=$(sed 's/^VER_SEL=1$/VER_SEL=0/' <<< "$before")
  [ "$(cat "$work/config.ini")" = "$expected" ] || fail "more than VER_SEL changed: $(diff <(echo "$expected") "$work/config.ini")"
  shot_window "$shots/language-cn.png"
  [ "$(differing "$work/en-before.png" "$shots/language-cn.png")" -gt 2000 ] ||
    fail "the window looks the same in Chinese"
  xdotool search --onlyvisible --name '^Vornel$' >/dev/null || fail "the window caption changed"

  ui_click_entry 18 # English
  pointer_away
  ui_use_layout 1
  [ "$(cat "$work/config.ini")" = "$before" ] || fail "the settings file differs after switching back"
  shot_window "$shots/language-en.png"
  changed=$(differing "$work/en-before.png" "$shots/language-en.png")
  [ "$changed" -le 50 ] || fail "back in English, $changed pixels differ from the start"

  ui_click_entry 18 # the language in force: reloads, writes the same
  [ "$(cat "$work/config.ini")" = "$before" ] || fail "switching to English again changed the file"
  ui_wait_testbed_reports 13 # a switch sends nothing
  echo "English -> Chinese -> English: only VER_SEL changed, the captions followed, nothing was sent"
  ;;
reset)
  ui_prepare_vornel "$run_dir" 1
  # The user's own settings: profiles 2 and 5 changed by hand, hold mode on
  # in profile 2, and an English library holding other macros.
  python3 - "$work/config.ini" <<'EOF'
import re, sys
path = sys.argv[1]
text = open(path).read()
def edit(section, key, value):
    global text
    start = text.index("[%s]" % section)
    end = text.find("\n[", start + 1)
    end = len(text) if end < 0 else end
    body = re.sub(r"(?m)^%s=.*$" % key, "%s=%s" % (key, value), text[start:end])
    text = text[:start] + body + text[end:]
edit("Config2", "K3", "24")
edit("Config2", "FIRE_TIME", "200")
edit("Config2", "MACRO_MODE2", "1")
edit("Config5", "DPI_SPEED", "9")
open(path, "w").write(text)
EOF
  cp "$work/Macro_CN.dat" "$work/Macro_EN.dat"
  cp "$work/Macro_CN.dat" "$work/chinese-before.dat"
  ui_launch_vornel "$helper"
  ui_click_entry 5 # profile 2: selected, nothing sent
  ui_wait_testbed_reports 13
  [ "$(ui_ini "$work/config.ini" Config2 FIRE_TIME)" = 200 ] || fail "profile 2 is not the user's"

  ui_click_entry 16 # reset: no question
  ui_wait_testbed_reports 26
  ui_same_reports "$(ui_expected_reports CfgReset2)" "$(tail -n 13 "$reports")" ||
    fail "the mouse did not receive factory profile 2"
  [ "$(ui_ini "$work/config.ini" Init CurConfig)" = 2 ] || fail "CurConfig is not 2"
  for n in 2 3 4; do
    ui_same_profile "$work/config.ini" "Config$n" "CfgReset$n" >/dev/null || fail "Config$n is not CfgReset$n"
  done
  ui_same_profile "$work/config.ini" Config5 CfgReset_EN5 >/dev/null || fail "Config5 is not CfgReset_EN5"
  ui_same_profile "$work/config.ini" Config6 CfgReset2 >/dev/null || fail "the applied copy is not CfgReset2"
  [ "$(ui_ini "$work/config.ini" Config1 K5)" = 6 ] && [ "$(ui_ini "$work/config.ini" Config1 FIRE_TIME)" = 50 ] ||
    fail "Config1 does not hold the built-in profile"
  # Profile 2 held hold mode off in its factory section; profile 1 keeps
  # the hold mode of the profile active at the reset.
  [ "$(ui_ini "$work/config.ini" Config1 MACRO_MODE2)" = 1 ] || fail "MACRO_MODE2 was not kept in Config1"
  [ "$(library "$work/Macro_EN.dat")" = "$(library "$work/skins/INI_EN/defMacro.dat")" ] ||
    fail "Macro_EN.dat does not hold the English default library"
  cmp -s "$work/Macro_CN.dat" "$work/chinese-before.dat" || fail "Macro_CN.dat changed"
  echo "reset on profile 2: profiles and the English library back to the factory's, the mouse got CfgReset2"
  ;;
files)
  ui_start_vornel "$run_dir" "$helper" 1
  mkdir "$work/mine"
  # Export into a new file: the dialog adds ".ini".
  ui_click_entry 15
  dialog "Save As"
  import -window root -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$shots/export-dialog.png"
  type_path "$work/mine/profile"
  ui_gone "Save As" || fail "the save dialog stayed open"
  [ -f "$work/mine/profile.ini" ] || fail "no profile.ini: $(ls "$work/mine")"
  [ "$(head -n 1 "$work/mine/profile.ini")" = "[Config7]" ] || fail "the file does not start with [Config7]"
  [ "$(grep -c . "$work/mine/profile.ini")" = 23 ] || fail "not 22 keys"
  [ "$(ui_section "$work/mine/profile.ini" Config7)" = "$(ui_section "$work/config.ini" Config1)" ] ||
    fail "the export is not profile 1"
  first=$(cat "$work/mine/profile.ini")

  # One change (the wheel setting), then export over the same file.
  ui_click_entry 42
  ui_click_entry 15
  dialog "Save As"
  type_path "$work/mine/profile.ini"
  answer_yes
  ui_gone "Save As" || fail "the save dialog stayed open after the question"
  expected=$(sed 's/^WHEEL_STATUS=0$/WHEEL_STATUS=1/' <<< "$first")
  [ "$(cat "$work/mine/profile.ini")" = "$expected" ] ||
    fail "more than WHEEL_STATUS changed: $(diff <(echo "$expected") "$work/mine/profile.ini")"

  # Cancelling either dialog changes no byte anywhere.
  before=$(files_state)
  ui_click_entry 15
  dialog "Save As"
  xdotool key Escape
  ui_gone "Save As" || fail "Escape did not close the save dialog"
  ui_click_entry 14
  dialog "Open"
  xdotool key Escape
  ui_gone "Open" || fail "Escape did not close the open dialog"
  [ "$(files_state)" = "$before" ] || fail "a cancelled dialog changed a file"

  # Import a file without FIRE_TIME: slot 3 gets Volume up.
  grep -v '^FIRE_TIME=' "$work/mine/profile.ini" | sed 's/^K3=.*/K3=24/' > "$work/mine/other.ini"
  before=$(files_state)
  pointer_away
  read -r x y w h < <(ui_entry 28)
  ui_origin
  import -window root -crop "${w}x$h+$((wx + x))+$((wy + y))" +repage "$work/slot-before.png"
  ui_click_entry 14
  dialog "Open"
  type_path "$work/mine/other.ini"
  ui_gone "Open" || fail "the open dialog stayed open"
  pointer_away
  import -window root -crop "${w}x$h+$((wx + x))+$((wy + y))" +repage "$work/slot-after.png"
  [ "$(differing "$work/slot-before.png" "$work/slot-after.png")" -gt 50 ] ||
    fail "slot 3 does not show the imported function"
  [ "$(files_state)" = "$before" ] || fail "the import saved something"
  ui_wait_testbed_reports 13

  ui_click_entry 3 # apply
  ui_wait_testbed_reports 26
  printf 'FIRE_TIME=0\n' >> "$work/mine/other.ini"
  ui_same_reports "$(ui_expected_reports Config7 "$work/mine/other.ini")" "$(tail -n 13 "$reports")" ||
    fail "apply did not send the imported profile"
  [ "$(ui_section "$work/config.ini" Config1 | sort)" = "$(ui_section "$work/mine/other.ini" Config7 | sort)" ] ||
    fail "apply did not save the imported profile as profile 1"
  echo "export, export after one change, cancelled dialogs, import without FIRE_TIME and apply: as expected"
  ;;
refused_en | refused_cn)
  lang=${scenario#refused_}
  ver_sel=$([ "$lang" = cn ] && echo 0 || echo 1)
  ui_start_vornel "$run_dir" "$helper" "$ver_sel"
  printf '[Desktop Entry]\nType=Application\nName=Vornel\nExec=vornel\n' > "$work/vornel.ini"
  before=$(files_state)
  ui_click_entry 14
  dialog Open
  type_path "$work/vornel.ini"
  box=""
  for _ in $(seq 1 50); do box=$(message_box); [ -n "$box" ] && break; sleep 0.1; done
  [ -n "$box" ] || fail "no message for a file without [Config7]"
  sleep 0.5
  import -window root "$shots/import-refused-$lang.png"
  xdotool windowfocus "$box" key Return
  for _ in $(seq 1 30); do [ -z "$(message_box)" ] && break; sleep 0.1; done
  [ -z "$(message_box)" ] || fail "the message box stayed"
  [ "$(files_state)" = "$before" ] || fail "the refused import changed a file"
  ui_wait_testbed_reports 13

  ui_click_entry 3 # apply: the profile that was there goes out again
  ui_wait_testbed_reports 26
  ui_same_reports "$(ui_expected_reports Config1)" "$(tail -n 13 "$reports")" ||
    fail "apply did not send profile 1 as it was"
  [ "$(head -n 13 "$reports")" = "$(tail -n 13 "$reports")" ] || fail "apply sent another profile than start-up"
  grep -qi '^07 10 01 01' "$reports" || fail "button 1 did not keep the left click"
  [ "$(files_state)" = "$before" ] || fail "apply after the refused import changed config.ini"
  echo "$lang: a file without [Config7] was refused with a message; apply sent the old profile, config.ini unchanged"
  ;;
no_left)
  ui_start_vornel "$run_dir" "$helper" 1
  ui_section "$work/config.ini" Config1 | sed 's/^K[0-5]=.*$//; /^$/d' > "$work/keys"
  { echo "[Config7]"; for k in 0 1 2 3 4 5; do echo "K$k=24"; done; cat "$work/keys"; } > "$work/noleft.ini"
  ui_click_entry 14
  dialog Open
  type_path "$work/noleft.ini"
  ui_gone Open || fail "the open dialog stayed open"
  before=$(files_state)

  ui_click_entry 3 # apply: the warning asks first
  ui_window_at WarningDlg
  dx=$X dy=$Y
  read -r x y w h < <(ui_entry 3)
  ui_origin
  [ "$dx,$dy" = "$((wx + x)),$((wy + y + h))" ] || fail "warning at $dx,$dy, not under the apply entry"
  sleep 0.3
  import -window root "$shots/apply-without-left-click.png"
  xdotool key Escape
  ui_gone WarningDlg || fail "Escape did not end the warning"
  ui_wait_testbed_reports 13
  [ "$(files_state)" = "$before" ] || fail "a cancelled apply wrote a file"

  ui_click_entry 3
  ui_window_at WarningDlg
  dx=$X dy=$Y
  read -r x y w h < <(layout="$work/skins/INI_EN/LBWarning_en.ini" ui_entry 0)
  xdotool mousemove $((dx + x + w / 2)) $((dy + y + h / 2))
  sleep 0.3
  xdotool click 1 # proceed
  ui_gone WarningDlg || fail "proceed did not end the warning"
  ui_wait_testbed_reports 26
  ui_same_reports "$(ui_expected_reports Config7 "$work/noleft.ini")" "$(tail -n 13 "$reports")" ||
    fail "proceed did not send the imported profile"
  [ "$(ui_ini "$work/config.ini" Config6 K0)" = 24 ] || fail "the applied copy does not hold the import"
  echo "apply of a profile without the left click asked first: Escape sent and wrote nothing, proceed applied it"
  ;;
export_failed | export_failed_cn)
  suffix=${scenario#export_failed}
  ui_start_vornel "$run_dir" "$helper" "$([ "$suffix" = _cn ] && echo 0 || echo 1)"
  printf '[Config7]\nK0=1\n' > "$work/locked.ini"
  chmod 444 "$work/locked.ini"
  ui_click_entry 15
  dialog "Save As"
  type_path "$work/locked.ini"
  answer_yes
  box=""
  for _ in $(seq 1 50); do box=$(message_box); [ -n "$box" ] && break; sleep 0.1; done
  [ -n "$box" ] || fail "no message for the export that failed"
  sleep 0.5
  import -window root "$shots/export-failed${suffix//_/-}.png"
  xdotool windowfocus "$box" key Return
  for _ in $(seq 1 30); do [ -z "$(message_box)" ] && break; sleep 0.1; done
  [ -z "$(message_box)" ] || fail "the message box stayed"
  [ "$(cat "$work/locked.ini")" = "$(printf '[Config7]\nK0=1')" ] || fail "the read-only file changed"
  ui_wait_testbed_reports 13
  echo "an export over a read-only file said so and left the file alone"
  ;;
slip)
  # The user's own settings and macros, which a reset would replace.
  ui_prepare_vornel "$run_dir" 1
  sed -i '/^\[Config2\]/,/^FIRE_TIME=/ s/^FIRE_TIME=.*/FIRE_TIME=200/' "$work/config.ini"
  cp "$work/Macro_CN.dat" "$work/Macro_EN.dat"
  ui_launch_vornel "$helper"
  [ "$(ui_ini "$work/config.ini" Config2 FIRE_TIME)" = 200 ] || fail "profile 2 is not the user's"
  before=$(files_state)
  read -r sx sy sw sh < <(ui_entry 0)
  read -r rx ry rw rh < <(ui_entry 16)
  ui_origin
  xdotool mousemove $((wx + sx + sw / 2)) $((wy + sy + sh / 2))
  sleep 0.2
  xdotool mousedown 1 # Save acts on the press
  sleep 0.2
  xdotool mousemove $((wx + rx + rw / 2)) $((wy + ry + rh / 2))
  sleep 0.2
  xdotool mouseup 1
  sleep 0.5
  ui_wait_testbed_reports 13
  [ "$(files_state)" = "$before" ] || fail "a slip from Save onto Reset changed a file"

  ui_click_entry 16 # a click on Reset itself resets
  ui_wait_testbed_reports 26
  [ "$(ui_ini "$work/config.ini" Config2 FIRE_TIME)" = 30 ] || fail "a click on Reset did not reset profile 2"
  cmp -s "$work/Macro_EN.dat" "$work/Macro_CN.dat" && fail "a click on Reset did not reset the library"
  echo "a press on Save released on Reset reset nothing; a click on Reset reset"
  ;;
*)
  echo "unknown scenario $scenario"
  exit 2
  ;;
esac

ui_end_vornel
