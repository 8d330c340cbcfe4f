#!/usr/bin/env bash
# The real vornel as a native Wayland client of Weston's headless back end,
# inside a umockdev testbed that carries the mouse: it sends the profile's
# thirteen reports, draws the main page, and the corners its mask cuts away
# are transparent, so the desktop's background shows through them. SIGTERM
# ends it through its orderly path, with the exit notice as its last report.
# Weston's headless back end has no input devices, so nothing here can
# click or type; recording without a shortcuts inhibitor is covered by the
# unit tests of the Wayland keyboard capture.
# Usage: wayland_session.sh RUN_DIR TESTBED_HELPER SHOTS
# Exits 77 (skipped) when Weston is not installed.
set -euo pipefail
run_dir=$1 helper=$(realpath "$2") shots=$3
. "$(dirname "$0")/device_lib.sh"
command -v weston >/dev/null && command -v weston-screenshooter >/dev/null || {
  echo "weston is not installed: skipped"; exit 77; }
mkdir -p "$shots"

background='#13579b' # the desktop's colour, unlike any pixel of the skin
socket=vornel-e2e
weston_pid=""
device_prepare "$run_dir"
trap 'if [ -n "$weston_pid" ]; then kill "$weston_pid" 2>/dev/null || true; wait "$weston_pid" 2>/dev/null || true; fi; device_cleanup' EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$work/reports" ] && { echo "reports:"; cat "$work/reports"; }
  [ -s "$work/vornel.out" ] && { echo "program output:"; cat "$work/vornel.out"; }
  [ -s "$work/weston.log" ] && { echo "weston log (end):"; tail -n 20 "$work/weston.log"; }
  exit 1
}
device_start_config "$run_dir" "$work/config.ini"

cat > "$work/weston.ini" <<INI
[core]
shell=desktop-shell.so
idle-time=0
[shell]
background-color=0xff${background#\#}
panel-position=none
locking=false
animation=none
startup-animation=none
INI
# --debug lets weston-screenshooter take pictures.
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --use-pixman --debug \
  --config="$work/weston.ini" --socket=$socket --width=1280 --height=800 >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 1 100); do [ -S "$runtime/$socket" ] && break; sleep 0.1; done
[ -S "$runtime/$socket" ] || fail "weston did not start"

# No X display at all: Qt can only take its Wayland platform.
(cd "$work" && exec env -u DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=$socket \
  umockdev-wrapper "$helper" "$work/reports" -- "$work/vornel" >"$work/vornel.out" 2>&1) &
tb=$!
for _ in $(seq 1 200); do
  [ -f "$work/reports" ] && [ "$(wc -l < "$work/reports")" -ge 13 ] && break
  sleep 0.1
done
sleep 1 # anything sent twice would show up now
[ "$(cat "$work/reports" 2>/dev/null)" = "$device_start_reports" ] || fail "not the profile's thirteen reports"

# shot NAME: Weston's picture of the whole output as NAME.png in $work.
shot() {
  local dir
  dir=$(mktemp -d -p "$work")
  (cd "$dir" && XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket weston-screenshooter) || fail "no screenshot"
  mv "$dir"/wayland-screenshot-*.png "$work/$1.png"
  rmdir "$dir"
}

# The window's kept pixels, black, and its cut-away pixels, white, as the
# program reads its mask (cut where red, green and blue are all above 100).
convert "$work/skins/main_mask.jpg" -fx 'min(r,min(g,b))*255 > 100.5 ? 1 : 0' "$work/cut.png"
read -r mw mh < <(identify -format '%w %h\n' "$work/cut.png")
# The bounding box of the kept pixels; the window's pixels outside the
# desktop's colour fill the same box on the screen.
box_of() { convert "$1" -bordercolor "$2" -border 1 -format '%@\n' info:; }
parse_box() { sed 's/^\([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\)$/\1 \2 \3 \4/'; }
read -r kw kh kx ky < <(box_of "$work/cut.png" white | parse_box)

drawn=""
for _ in $(seq 1 50); do
  shot main
  read -r sw sh sx sy < <(box_of "$work/main.png" "$background" | parse_box)
  if [ "$sw" = "$kw" ] && [ "$sh" = "$kh" ]; then drawn=1; break; fi
  sleep 0.2
done
cp "$work/main.png" "$shots/wayland_main.png"
[ -n "$drawn" ] || fail "no window of the mask's size on the screen (${sw}x${sh}, mask ${kw}x${kh})"
# Both boxes carry the 1-pixel border.
x=$((sx - kx)) y=$((sy - ky))
convert "$work/main.png" -crop "${mw}x${mh}+${x}+${y}" +repage "$work/window.png"
cp "$work/window.png" "$shots/wayland_window.png"
# A drawn page has many colours; a blank or black window has one or two.
colours=$(identify -format '%k' "$work/window.png")
[ "$colours" -gt 500 ] || fail "the main page is not drawn ($colours colours)"
# Where the desktop shows through: white; elsewhere black. It must match the cut.
convert "$work/window.png" -fill black -opaque white -fill white -opaque "$background" \
  -fill black +opaque white "$work/through.png"
differ=$(compare -metric AE "$work/cut.png" "$work/through.png" null: 2>&1 || true)
[ "$differ" = 0 ] || fail "$differ pixels differ between the mask's cut and where the desktop shows"
cut=$(convert "$work/cut.png" -format '%[fx:round(mean*w*h)]' info:)
[ "$cut" -gt 0 ] || fail "the mask cuts nothing away"

kill -TERM "$(cat "$work/reports.pid")"
rc=0
wait "$tb" || rc=$?
tb=""
[ "$rc" -eq 0 ] || fail "exit status $rc after SIGTERM"
[ "$(tail -n 1 "$work/reports")" = "$device_exit_notice" ] || fail "no exit notice at the end"
[ "$(wc -l < "$work/reports")" -eq 14 ] || fail "reports besides the exit notice after SIGTERM"
echo "ok: native on Weston: 13 reports, the page drawn, $cut cut-away pixels show the desktop, SIGTERM sent the exit notice"
