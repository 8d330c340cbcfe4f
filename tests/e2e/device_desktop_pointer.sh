#!/usr/bin/env bash
# The real vornel in the umockdev testbed, as it runs in a Wayland session
# through the xcb fallback (XDG_SESSION_TYPE=wayland, under Xvfb), with the
# desktop's pointer settings served by stand-ins on a private session bus.
# Its profile asks for DPI_SPEED 7 (speed 14) and WHEEL_SPEED 5 (6 lines).
# Every end gives the user's own settings back; while the program runs they
# are kept in pointer-restore.ini in its user folder.
# Usage: device_desktop_pointer.sh SCENARIO RUN_DIR TESTBED_HELPER FAKE_KWIN SHOT_DIR GNOME_SCHEMA_DIR POINTER_ACCEL
#   gnome         GSettings' key-file back end with the GNOME schema: the
#                 user's speed 0.33 becomes 0.4; the wheel's control says the
#                 desktop's own setting applies; SIGTERM gives 0.33 back
#   gnome_quit    the same, ended by Exit Driver (vornel --quit)
#   gnome_unplug  the same, ended by unplugging the mouse
#   gnome_crash   the same, killed (SIGKILL): 0.4 stays, the kept 0.33 with
#                 it; the next start keeps 0.33 still and its SIGTERM gives it
#                 back
#   kde           a fake KWin with two mice, a keyboard and a touchpad: each
#                 mouse gets acceleration 0.4 and scroll factor 2, the
#                 keyboard and the touchpad nothing; SIGTERM gives each mouse
#                 its own acceleration and scroll factor back; neither control
#                 carries the note
#   x11           a plain X11 session: the user's core acceleration 3/2
#                 becomes 14/10 and comes back at SIGTERM
#   other         a desktop the program does not know (Chinese texts): nothing
#                 is written and both controls say the desktop's own settings
#                 apply
set -euo pipefail
scenario=$1 run_dir=$2 helper=$3 fake_kwin=$4 shots=$5 schema_dir=$6 accel=$7
if [ -z "${VORNEL_PRIVATE_BUS:-}" ]; then
  VORNEL_PRIVATE_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
. "$(dirname "$0")/ui_lib.sh"
# An X server of its own that keeps its settings when its last client goes
# (the user's acceleration is set by a client that ends at once).
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  exec "$(dirname "$0")/with_xvfb.sh" "-screen 0 1600x900x24" "$0" "$@"
fi
mkdir -p "$shots"

kwin=""
trap 'if [ -n "$kwin" ]; then kill "$kwin" 2>/dev/null || true; fi; ui_cleanup_vornel' EXIT
fail() { ui_testbed_fail "desktop-pointer-$scenario-failed" "$@"; }

language=1
[ "$scenario" = other ] && language=0
ui_prepare_vornel "$run_dir" "$language"
sed -i -e 's/^DPI_SPEED=4$/DPI_SPEED=7/' -e 's/^WHEEL_SPEED=2$/WHEEL_SPEED=5/' "$work/config.ini"

export XDG_SESSION_TYPE=wayland
kept="$work/pointer-restore.ini"
case $scenario in
  gnome*)
    export XDG_CURRENT_DESKTOP=ubuntu:GNOME GSETTINGS_BACKEND=keyfile
    export XDG_CONFIG_HOME=$work/xdg-config XDG_DATA_DIRS=$work/xdg-data
    export GSETTINGS_SCHEMA_DIR=$work/schemas
    mkdir -p "$GSETTINGS_SCHEMA_DIR" "$XDG_DATA_DIRS"
    cp "$schema_dir/org.gnome.desktop.peripherals.gschema.xml" \
       "$schema_dir/org.gnome.desktop.enums.xml" "$GSETTINGS_SCHEMA_DIR/"
    glib-compile-schemas "$GSETTINGS_SCHEMA_DIR"
    gsettings set org.gnome.desktop.peripherals.mouse speed 0.33
    speed() { gsettings get org.gnome.desktop.peripherals.mouse speed; }
    ;;
  kde)
    export XDG_CURRENT_DESKTOP=KDE
    "$fake_kwin" "$work/kwin-writes" event3:pointer:0.3:1 event4:other:0:1 event7:pointer:-0.5:2 \
      event9:touchpad:0.2:1 &
    kwin=$!
    for _ in $(seq 1 100); do
      dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.kde.KWin 2>/dev/null | grep -q 'true' && break
      sleep 0.1
    done
    ;;
  x11)
    unset XDG_SESSION_TYPE
    "$accel" 3 2 >/dev/null
    ;;
  other) export XDG_CURRENT_DESKTOP=sway ;;
  *) echo "unknown scenario $scenario"; exit 2 ;;
esac

# same_number A B: the two decimal numbers are equal (to 1e-9).
same_number() { python3 -c 'import sys; sys.exit(abs(float(sys.argv[1]) - float(sys.argv[2])) > 1e-9)' "$1" "$2"; }

ui_launch_vornel "$helper"

# The advanced page, photographed; where a note replaces a control's two
# captions, white text shows between them, where the captions are apart.
ui_click_entry 10
sleep 0.5
import -window "$wid" "$shots/desktop-pointer-$scenario.png"
if [ "$language" = 1 ]; then advanced="$work/skins/INI_EN/skin_advance_en.ini"
else advanced="$work/skins/INI_CN/skin_advance.ini"; fi
# note_shown FIRST_CAPTION LAST_CAPTION: white pixels between the two.
note_shown() {
  local x1 y1 w1 h1 x2 y2 w2 h2
  read -r x1 y1 w1 h1 < <(layout=$advanced ui_entry "$1")
  read -r x2 y2 w2 h2 < <(layout=$advanced ui_entry "$2")
  local white
  white=$(convert "$shots/desktop-pointer-$scenario.png" -crop "$((x2 - x1 - w1))x$h1+$((x1 + w1))+$y1" +repage \
    -fx 'r>0.85 && g>0.85 && b>0.85' -format '%[fx:int(mean*w*h)]' info:)
  [ "$white" -gt 0 ]
}
expect_notes() {
  local speed_note=$1 wheel_note=$2 shown
  shown=no; note_shown 34 35 && shown=yes
  [ "$shown" = "$speed_note" ] || fail "pointer speed note shown: $shown, expected $speed_note"
  shown=no; note_shown 36 37 && shown=yes
  [ "$shown" = "$wheel_note" ] || fail "wheel note shown: $shown, expected $wheel_note"
}

# kept_speed: the GNOME speed pointer-restore.ini holds.
kept_speed() { sed -n 's/^speed speed=//p' "$kept"; }
gnome_running() {
  same_number "$(speed)" 0.4 || fail "GNOME speed $(speed) while running, expected 0.4"
  [ -f "$kept" ] || fail "the user's speed is not kept while the program runs"
  same_number "$(kept_speed)" 0.33 || fail "kept speed $(kept_speed), expected the user's 0.33"
}
gnome_ended() {
  same_number "$(speed)" 0.33 || fail "GNOME speed $(speed) after the end ($1), expected the user's 0.33"
  [ ! -e "$kept" ] || fail "the kept settings are still there after the end ($1)"
}
# Waits for the program to end by itself (status 0).
wait_for_end() {
  local rc=0
  timeout 20 tail --pid="$(cat "$work/reports.pid")" -f /dev/null || true
  wait "$tb" || rc=$?
  tb=""
  [ "$rc" -eq 0 ] || fail "exit status $rc after $1"
}

case $scenario in
  gnome)
    gnome_running
    expect_notes no yes
    ui_end_vornel
    gnome_ended SIGTERM
    ;;
  gnome_quit)
    gnome_running
    XDG_RUNTIME_DIR=$runtime timeout 30 "$work/vornel" --quit || fail "--quit failed"
    wait_for_end "Exit Driver"
    gnome_ended "Exit Driver"
    ;;
  gnome_unplug)
    gnome_running
    echo "remove mouse" > "$work/control"
    wait_for_end "the unplug"
    gnome_ended unplug
    ;;
  gnome_crash)
    gnome_running
    kill -KILL "$(cat "$work/reports.pid")"
    wait "$tb" 2>/dev/null || true
    tb=""
    same_number "$(speed)" 0.4 || fail "GNOME speed $(speed) after the kill"
    same_number "$(kept_speed)" 0.33 || fail "kept speed $(kept_speed) after the kill"
    # The next start puts the user's speed back before its own apply, and
    # keeps the user's, not the killed run's, for its end.
    rm -f "$work/control" "$work"/reports*
    ui_launch_vornel "$helper"
    gnome_running
    ui_end_vornel
    gnome_ended "SIGTERM after a restart"
    ;;
  kde)
    expected="event3 pointerAcceleration 0.4
event7 pointerAcceleration 0.4
event3 scrollFactor 2
event7 scrollFactor 2"
    [ "$(cat "$work/kwin-writes")" = "$expected" ] || fail "KWin got: $(cat "$work/kwin-writes")"
    grep -q '^speed event3/pointerAcceleration=0.3$' "$kept" || fail "kept: $(cat "$kept")"
    expect_notes no no
    ui_end_vornel
    expected="$expected
event3 pointerAcceleration 0.3
event7 pointerAcceleration -0.5
event3 scrollFactor 1
event7 scrollFactor 2"
    [ "$(cat "$work/kwin-writes")" = "$expected" ] || fail "KWin got at the end: $(cat "$work/kwin-writes")"
    [ ! -e "$kept" ] || fail "the kept settings are still there after the end"
    ;;
  x11)
    [ "$("$accel")" = "14/10" ] || fail "acceleration $("$accel") while running, expected 14/10"
    ui_end_vornel
    [ "$("$accel")" = "3/2" ] || fail "acceleration $("$accel") after the end, expected the user's 3/2"
    [ ! -e "$kept" ] || fail "the kept settings are still there after the end"
    ;;
  other)
    expect_notes yes yes
    ui_end_vornel
    [ ! -e "$kept" ] || fail "settings kept where nothing was changed"
    ;;
esac
[ "$(tail -n 1 "$reports")" = "07 20 00 00 00 00 00 00" ] || fail "no exit notice"
echo "ok: $scenario"
