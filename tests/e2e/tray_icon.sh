#!/usr/bin/env bash
# The tray icon of the real vornel, started under Xvfb inside a umockdev
# testbed that carries the mouse, with a real XEmbed tray host (trayer) or
# none. Usage: tray_icon.sh SCENARIO RUN_DIR TESTBED_HELPER SHOT_DIR
#   en       English: the icon appears; the close entry hides the window; a
#            double click on the icon shows it again at its place; the tray
#            menu (photographed) ends the program with Exit Driver: status 0,
#            the exit notice is the last report
#   cn       Chinese: the tray menu (photographed) shows the hidden window
#            with its first item
#   unsaved  Exit Driver from the tray with unsaved macros asks first
#            (photographed): Cancel keeps the program running and the library
#            as it was, Save writes the library and the program ends
#   no_tray  no tray host: the close entry minimises the window, which stays
#            on screen, and the program keeps running
set -euo pipefail
scenario=$1 run_dir=$2 helper=$3 shots=$4
. "$(dirname "$0")/ui_lib.sh"
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  exec "$(dirname "$0")/with_xvfb.sh" "-screen 0 1280x800x24" "$0" "$@"
fi
mkdir -p "$shots"

work=$(mktemp -d)
runtime=$(mktemp -d)
chmod 700 "$runtime"
host=""
cleanup() {
  if [ -s "$work/reports.pid" ]; then kill "$(cat "$work/reports.pid")" 2>/dev/null || true; fi
  wait "${tb:-}" 2>/dev/null || true
  [ -n "$host" ] && kill "$host" 2>/dev/null || true
  rm -rf "$work" "$runtime"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  import -window root "$shots/tray-$scenario-failed.png" 2>/dev/null || true
  cat "$work/vornel.err" 2>/dev/null | tail -n 20
  cat "$work/trayer.log" 2>/dev/null | tail -n 20
  exit 1
}

ver_sel=1 layout=skins/INI_EN/skin_main_en.ini
[ "$scenario" = cn ] && ver_sel=0 layout=skins/INI_CN/skin_main.ini
cp "$run_dir/vornel" "$run_dir/vornel-wayland.so" "$work/"
cp -r "$run_dir/skins" "$run_dir/menus" "$work/"
cp "$run_dir"/*.dat "$work/"
sed "s/^VER_SEL=.*/VER_SEL=$ver_sel/" "$run_dir/config.ini" > "$work/config.ini"

if [ "$scenario" != no_tray ]; then
  ui_start_tray_host "$work/trayer.log" || fail "the tray host did not start"
  host=$tray_host
fi

XDG_RUNTIME_DIR=$runtime umockdev-wrapper "$helper" "$work/reports" -- "$work/vornel" 2>"$work/vornel.err" &
tb=$!
reports() { [ -f "$work/reports" ] && wc -l < "$work/reports" || echo 0; }
for _ in $(seq 1 200); do [ "$(reports)" -ge 13 ] && break; sleep 0.1; done
[ "$(reports)" -ge 13 ] || fail "start-up did not send the profile"

ui_window_at Vornel
wid=$WINDOW
visible() { xdotool search --onlyvisible --name '^Vornel$' >/dev/null 2>&1; }
running() { kill -0 "$(cat "$work/reports.pid")" 2>/dev/null; }

# The program's small windows (the tray icon, the menu): "id x y w h".
small_windows() {
  for w in $(xdotool search --onlyvisible --class vornel 2>/dev/null); do
    [ "$w" = "$wid" ] && continue
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" -gt 1 ] && [ "$WIDTH" -le 400 ] && echo "$w $X $Y $WIDTH $HEIGHT"
  done
}
tray_icon() { small_windows | awk '$4 <= 64 && $5 <= 64' | head -n 1; }
tray_menu() { small_windows | awk '$5 == 40' | head -n 1; }

# The skin's close entry (entry 13 of the main layout).
click_close() {
  local cx cy cw ch
  read -r cx cy cw ch < <(sed -n 's/^13=close,\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\),.*/\1 \2 \3 \4/p' \
    "$work/$layout")
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  xdotool mousemove $((X + cx + cw / 2)) $((Y + cy + ch / 2))
  sleep 0.2
  xdotool click 1
}

# Right-clicks the icon and waits for the menu: sets mx my mw mh.
open_tray_menu() {
  local icon
  icon=$(tray_icon)
  [ -n "$icon" ] || fail "no tray icon"
  read -r _ ix iy iw ih <<<"$icon"
  xdotool mousemove $((ix + iw / 2)) $((iy + ih / 2))
  sleep 0.2
  xdotool click 3
  local menu=""
  for _ in $(seq 1 50); do menu=$(tray_menu); [ -n "$menu" ] && break; sleep 0.1; done
  [ -n "$menu" ] || fail "the tray menu did not open"
  read -r _ mx my mw mh <<<"$menu"
}

# Points at item N (0, 1) of the open menu and photographs the screen.
photograph_menu() {
  xdotool mousemove $((mx + 20)) $((my + 20 * $1 + 10))
  sleep 0.5
  import -window root "$shots/$2"
}

case $scenario in
en)
  icon=$(tray_icon)
  for _ in $(seq 1 50); do [ -n "$icon" ] && break; sleep 0.1; icon=$(tray_icon); done
  [ -n "$icon" ] || fail "the icon did not appear in the tray"
  xdotool windowmove "$wid" 140 90
  sleep 0.3
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  place="$X,$Y"
  click_close
  for _ in $(seq 1 50); do visible || break; sleep 0.1; done
  visible && fail "the close entry did not hide the window"
  running || fail "the program ended on close"
  [ -n "$(tray_icon)" ] || fail "the icon went with the window"

  read -r _ ix iy iw ih <<<"$(tray_icon)"
  xdotool mousemove $((ix + iw / 2)) $((iy + ih / 2))
  sleep 0.2
  xdotool click --repeat 2 --delay 80 1
  for _ in $(seq 1 50); do visible && break; sleep 0.1; done
  visible || fail "a double click on the icon did not show the window"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  [ "$X,$Y" = "$place" ] || fail "the window came back at $X,$Y, not at $place"

  open_tray_menu
  [ "$mw" -ge 88 ] || fail "menu ${mw}x$mh narrower than its items"
  photograph_menu 0 tray-menu-en.png
  before=$(reports)
  xdotool mousemove $((mx + 20)) $((my + 30))
  sleep 0.2
  xdotool click 1 # "Exit Driver"
  set +e
  for _ in $(seq 1 100); do running || break; sleep 0.1; done
  wait "$tb"
  rc=$?
  set -e
  tb=""
  [ "$rc" -eq 0 ] || fail "Exit Driver ended with status $rc"
  [ "$(reports)" -eq $((before + 1)) ] || fail "$(($(reports) - before)) reports at the end"
  [ "$(tail -n 1 "$work/reports")" = "07 20 00 00 00 00 00 00" ] || fail "last report $(tail -n 1 "$work/reports")"
  echo "ok: icon in the tray; close hid the window, a double click showed it at $place; Exit Driver ended with 0 after the exit notice"
  ;;
cn)
  for _ in $(seq 1 50); do [ -n "$(tray_icon)" ] && break; sleep 0.1; done
  click_close
  for _ in $(seq 1 50); do visible || break; sleep 0.1; done
  visible && fail "the close entry did not hide the window"
  open_tray_menu
  photograph_menu 1 tray-menu-cn.png
  xdotool mousemove $((mx + 20)) $((my + 10))
  sleep 0.2
  xdotool click 1 # "显示窗口   "
  for _ in $(seq 1 50); do visible && break; sleep 0.1; done
  visible || fail "Show Window did not show the window"
  running || fail "the program ended"
  echo "ok: the Chinese tray menu showed the hidden window"
  ;;
unsaved)
  for _ in $(seq 1 50); do [ -n "$(tray_icon)" ] && break; sleep 0.1; done
  cp "$work/Macro_EN.dat" "$work/library-before"
  layout="$work/skins/INI_EN/skin_main_en.ini" ui_click_entry 10 # the macro page
  sleep 0.5
  layout="$work/skins/INI_EN/skin_advance_en.ini" ui_click_entry 6 # Repeat: an unsaved change
  sleep 0.3
  question() { xdotool search --onlyvisible --name '^vornel$' 2>/dev/null | grep -vx "$wid" | head -n 1 || true; }
  # exit_and_answer KEY [SHOT]: Exit Driver from the tray menu, KEY to the question.
  exit_and_answer() {
    open_tray_menu
    xdotool mousemove $((mx + 20)) $((my + 30))
    sleep 0.2
    xdotool click 1 # "Exit Driver"
    local box=""
    for _ in $(seq 1 50); do box=$(question); [ -n "$box" ] && break; sleep 0.1; done
    [ -n "$box" ] || fail "Exit Driver did not ask about the unsaved macros"
    sleep 0.3
    [ -z "${2:-}" ] || import -window "$box" "$shots/$2"
    xdotool windowfocus "$box" key "$1"
  }
  exit_and_answer Escape tray-exit-question-en.png # Cancel
  sleep 1
  running || fail "Cancel ended the program"
  cmp -s "$work/Macro_EN.dat" "$work/library-before" || fail "Cancel wrote the library"
  exit_and_answer Return # Save
  set +e
  for _ in $(seq 1 100); do running || break; sleep 0.1; done
  wait "$tb"
  rc=$?
  set -e
  tb=""
  [ "$rc" -eq 0 ] || fail "Exit Driver ended with status $rc"
  [ "$(macro_record "$work/Macro_EN.dat" 5 | sed -n 1p | cut -d' ' -f2)" = 1 ] || fail "Save did not write the change"
  [ ! -e "$work/Macro_EN.unsaved.dat" ] || fail "saved macros were also kept aside"
  echo "ok: Exit Driver from the tray asked about the unsaved macros; Cancel kept running, Save wrote them and ended"
  ;;
no_tray)
  click_close
  sleep 1
  running || fail "the program ended on close"
  visible || fail "without a tray host the window was hidden: nothing would bring it back"
  [ -z "$(tray_icon)" ] || fail "an icon without a tray host"
  echo "ok: without a tray host the window stays reachable and the program runs"
  ;;
*)
  fail "unknown scenario $scenario"
  ;;
esac
