# Helpers of the Wayland end-to-end tests: Weston 10 as the compositor, the
# real vornel as its native client inside a umockdev testbed; sourced, not
# run. Expects work and runtime (device_prepare) and a `fail` function.

wayland_background='#13579b' # the desktop's colour, unlike any pixel of the skin
wayland_socket=vornel-e2e
weston_pid=""

# wayland_have_weston: weston and its screenshot client are installed.
wayland_have_weston() { command -v weston >/dev/null && command -v weston-screenshooter >/dev/null; }

# wayland_start_weston BACKEND: Weston on the back end (headless, or x11
# inside the X display, whose input devices then reach its clients), with
# the background colour and nothing else drawn, its socket in $runtime.
wayland_start_weston() {
  cat > "$work/weston.ini" <<INI
[core]
shell=desktop-shell.so
idle-time=0
[shell]
background-color=0xff${wayland_background#\#}
panel-position=none
locking=false
animation=none
startup-animation=none
INI
  # --debug lets weston-screenshooter take pictures.
  XDG_RUNTIME_DIR=$runtime weston --backend="$1-backend.so" --use-pixman --debug \
    --config="$work/weston.ini" --socket=$wayland_socket --width=1280 --height=800 \
    >"$work/weston.log" 2>&1 &
  weston_pid=$!
  for _ in $(seq 1 100); do [ -S "$runtime/$wayland_socket" ] && break; sleep 0.1; done
  [ -S "$runtime/$wayland_socket" ] || fail "weston did not start"
}

# wayland_start_vornel TESTBED_HELPER: the vornel of $work in the testbed
# as a Wayland client (no X display: Qt can only take its Wayland plug-in);
# waits for start-up's thirteen reports. Sets tb.
wayland_start_vornel() {
  (cd "$work" && exec env -u DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$runtime" \
    WAYLAND_DISPLAY=$wayland_socket umockdev-wrapper "$1" "$work/reports" -- "$work/vornel" \
    >"$work/vornel.out" 2>&1) &
  tb=$!
  for _ in $(seq 1 200); do
    [ -f "$work/reports" ] && [ "$(wc -l < "$work/reports")" -ge 13 ] && break
    sleep 0.1
  done
  sleep 1 # anything sent twice would show up now
}

# For the EXIT trap, after device_cleanup's own work.
wayland_cleanup() {
  if [ -n "$weston_pid" ]; then kill "$weston_pid" 2>/dev/null || true; wait "$weston_pid" 2>/dev/null || true; fi
  device_cleanup
}

# wayland_shot NAME: Weston's picture of its whole output as $work/NAME.png.
wayland_shot() {
  local dir
  dir=$(mktemp -d -p "$work")
  (cd "$dir" && XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$wayland_socket weston-screenshooter) ||
    fail "no screenshot"
  mv "$dir"/wayland-screenshot-*.png "$work/$1.png"
  rmdir "$dir"
}

# wayland_find_window: waits until the main window is drawn and sets wx, wy
# (its origin on the output), mw, mh (its size) and $work/main.png (the
# output then) and $work/cut.png: the window's kept pixels black, its
# cut-away ones white, as the program reads its mask (cut where red, green
# and blue are all above 100).
wayland_find_window() {
  convert "$work/skins/main_mask.jpg" -fx 'min(r,min(g,b))*255 > 100.5 ? 1 : 0' "$work/cut.png"
  read -r mw mh < <(identify -format '%w %h\n' "$work/cut.png")
  # The kept pixels' bounding box; the window's pixels that are not the
  # desktop's colour fill a box of the same size on the output.
  local kw kh kx ky sw="" sh="" sx sy
  read -r kw kh kx ky < <(_wayland_box "$work/cut.png" white)
  for _ in $(seq 1 50); do
    wayland_shot main
    read -r sw sh sx sy < <(_wayland_box "$work/main.png" "$wayland_background")
    [ "$sw" = "$kw" ] && [ "$sh" = "$kh" ] && break
    sleep 0.2
  done
  [ "$sw" = "$kw" ] && [ "$sh" = "$kh" ] ||
    fail "no window of the mask's size on the output (${sw}x${sh}, mask ${kw}x${kh})"
  wx=$((sx - kx)) wy=$((sy - ky))
}
# wayland_check_shape SHOT: the main window is found on the output (copied to
# SHOT), its page is drawn, and the desktop shows through exactly the pixels
# its mask cuts away. Sets cut (their number).
wayland_check_shape() {
  wayland_find_window
  cp "$work/main.png" "$1"
  convert "$work/main.png" -crop "${mw}x${mh}+${wx}+${wy}" +repage "$work/window.png"
  # A drawn page has many colours; a blank or black window has one or two.
  local colours differ
  colours=$(identify -format '%k' "$work/window.png")
  [ "$colours" -gt 500 ] || fail "the main page is not drawn ($colours colours)"
  # Where the desktop shows through: white; elsewhere black. It must match the cut.
  convert "$work/window.png" -fill black -opaque white -fill white -opaque "$wayland_background" \
    -fill black +opaque white "$work/through.png"
  differ=$(compare -metric AE "$work/cut.png" "$work/through.png" null: 2>&1 || true)
  [ "$differ" = 0 ] || fail "$differ pixels differ between the mask's cut and where the desktop shows"
  cut=$(convert "$work/cut.png" -format '%[fx:round(mean*w*h)]' info:)
  [ "$cut" -gt 0 ] || fail "the mask cuts nothing away"
}
# _wayland_box IMAGE COLOUR: "w h x y" of what is not COLOUR (1-pixel border added).
_wayland_box() {
  convert "$1" -bordercolor "$2" -border 1 -format '%@\n' info: |
    sed 's/^\([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\)$/\1 \2 \3 \4/'
}
