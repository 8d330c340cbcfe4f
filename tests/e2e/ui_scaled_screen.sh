#!/usr/bin/env bash
# The real vornel on a scaled screen (QT_SCALE_FACTOR), under Xvfb inside a
# umockdev testbed that carries the mouse, driven with xdotool at device
# pixels worked out from the layout files.
# Usage: ui_scaled_screen.sh SCALE RUN_DIR TESTBED_HELPER SHAPE_HELPER SHOT_DIR
#   The window maps at the scaled size of its mask, and its X shape is the
#   mask's outline on the device: a device pixel is in the shape exactly when
#   the logical pixel it belongs to (round(l * SCALE) <= p < round((l + 1) *
#   SCALE)) is dark in the mask. A click on the last device pixel of profile
#   tab 3 selects it (rounding the pointer's position would land in the gap
#   after it), a click on Apply sends profile 3; a function list opened at
#   its scaled place takes a click on a row, and Apply sends the choice.
#   Screenshots of the main page and the open list; at a scale above 1 the
#   mouse picture on the page must be the 2x picture's pixels, not the 1x
#   picture enlarged.
set -euo pipefail
scale=$1 run_dir=$2 helper=$3 shape_helper=$4 shots=$5
. "$(dirname "$0")/ui_lib.sh"
# Room for the window at 2x.
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  exec "$(dirname "$0")/with_xvfb.sh" "-screen 0 2200x1600x24" "$0" "$@"
fi
mkdir -p "$shots"
trap ui_cleanup_vornel EXIT
fail() { ui_testbed_fail "scaled-$scale-failed" "$@"; }

# dev V: V logical pixels on the device, rounded as Qt rounds a corner.
dev() { python3 -c "import sys; print(int(float(sys.argv[1]) * float(sys.argv[2]) + 0.5))" "$1" "$scale"; }

ui_prepare_vornel "$run_dir" 1
export QT_SCALE_FACTOR=$scale
ui_launch_vornel "$helper"
unset QT_SCALE_FACTOR
sleep 0.5

# --- Size and outline ------------------------------------------------------------
mask_w=$(identify -format '%w' "$work/skins/main_mask.jpg")
mask_h=$(identify -format '%h' "$work/skins/main_mask.jpg")
ui_origin
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH x $HEIGHT" = "$(dev "$mask_w") x $(dev "$mask_h")" ] ||
  fail "window $WIDTH x $HEIGHT, expected $(dev "$mask_w") x $(dev "$mask_h") for a $mask_w x $mask_h mask"

"$shape_helper" "$wid" > "$work/shape"
convert "$work/skins/main_mask.jpg" -depth 8 gray:"$work/mask.gray"
python3 - "$work/shape" "$work/mask.gray" "$mask_w" "$mask_h" "$scale" <<'EOF' || fail "the window's shape is not the mask's outline on the device"
import sys
shape_file, mask_file, mw, mh, s = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5])
qround = lambda v: int(v + 0.5)
dw, dh = qround(mw * s), qround(mh * s)
mask = open(mask_file, "rb").read()
# The logical pixel of each device pixel along one axis.
def logical_of(n_device, n_logical):
    out, l = [], 0
    for p in range(n_device):
        while l + 1 < n_logical and qround((l + 1) * s) <= p:
            l += 1
        out.append(l)
    return out
lx, ly = logical_of(dw, mw), logical_of(dh, mh)
shown = [bytearray(dw) for _ in range(dh)]
for line in open(shape_file):
    x, y, w, h = map(int, line.split())
    for yy in range(max(y, 0), min(y + h, dh)):
        shown[yy][max(x, 0):min(x + w, dw)] = b"\x01" * (min(x + w, dw) - max(x, 0))
wrong = 0
for y in range(dh):
    row = mask[ly[y] * mw:(ly[y] + 1) * mw]
    for x in range(dw):
        kept = 1 if row[lx[x]] <= 100 else 0
        if shown[y][x] != kept:
            if wrong < 5:
                print(f"device pixel {x},{y} (logical {lx[x]},{ly[y]}): shown {shown[y][x]}, mask keeps {kept}")
            wrong += 1
if wrong:
    print(f"{wrong} device pixels differ"); sys.exit(1)
EOF
echo "window $WIDTH x $HEIGHT, shape matches the mask's outline at $scale"

# --- The page's pixels -----------------------------------------------------------
xdotool mousemove 2190 1590 # off the window: nothing highlighted
sleep 0.5
import -window "$wid" "$shots/scaled-$scale-main.png"
if [ "$scale" != 1 ]; then
  # The mouse picture: the box around its six button highlights (no text on it).
  read -r px py pw ph < <(for e in 115 116 117 118 119 120; do ui_entry $e; done |
    awk 'NR == 1 { l = $1; t = $2; r = $1 + $3; b = $2 + $4 }
         { if ($1 < l) l = $1; if ($2 < t) t = $2; if ($1 + $3 > r) r = $1 + $3; if ($2 + $4 > b) b = $2 + $4 }
         END { print l, t, r - l, b - t }')
  python3 - "$shots/scaled-$scale-main.png" "$work/skins/main_normal@2x.jpg" "$work/skins/main_normal.jpg" \
    "$(dev "$px") $(dev "$py") $(( $(dev $((px + pw))) - $(dev "$px") )) $(( $(dev $((py + ph))) - $(dev "$py") ))" \
    "$scale" "$WIDTH" "$HEIGHT" <<'EOF' || fail "the scaled page does not show the 2x picture's detail"
import subprocess, sys
shot, two, one, area, s, dw, dh = sys.argv[1:8]
x, y, w, h = map(int, area.split())
dw, dh = int(dw), int(dh)
def rgb(path, size=None):
    args = ["convert", path]
    if size:
        args += ["-filter", "Triangle", "-resize", f"{size[0]}x{size[1]}!"]
    return subprocess.run(args + ["-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
def region(data, width):
    return [tuple(data[((y + j) * width + x + i) * 3:((y + j) * width + x + i) * 3 + 3])
            for j in range(h) for i in range(w)]
page = region(rgb(shot), dw)
def compare(reference):
    diffs = [max(abs(a - b) for a, b in zip(p, q)) for p, q in zip(page, reference)]
    return sum(diffs) / len(diffs), sum(d > 12 for d in diffs)
mean_sharp, far_sharp = compare(region(rgb(two, (dw, dh)), dw))  # the 2x picture at this scale
mean_soft, far_soft = compare(region(rgb(one, (dw, dh)), dw))    # the 1x picture enlarged
print(f"against the 2x picture: mean {mean_sharp:.2f}, {far_sharp} pixels off by more than 12; "
      f"against the 1x picture enlarged: mean {mean_soft:.2f}, {far_soft} pixels")
sys.exit(0 if mean_sharp < 1 and mean_sharp * 3 < mean_soft and far_sharp * 4 < far_soft else 1)
EOF
fi

# --- Hits at device pixels -------------------------------------------------------
click_device() {
  ui_origin
  xdotool mousemove $((wx + $1)) $((wy + $2))
  sleep 0.2
  xdotool click 1
  sleep 0.3
}
read -r tx ty tw th < <(ui_entry 6) # profile tab 3
click_device $(( $(dev $((tx + tw))) - 1 )) "$(dev $((ty + th / 2)))"
before=$(ui_testbed_report_count)
read -r ax ay aw ah < <(ui_entry 3) # apply
click_device "$(dev $((ax + aw / 2)))" "$(dev $((ay + ah / 2)))"
ui_wait_testbed_reports $((before + 13))
[ "$(ui_ini "$work/config.ini" Init CurConfig)" = 3 ] || fail "the click on tab 3's last device pixel did not select it"
ui_same_reports "$(ui_expected_reports Config3)" "$(tail -n 13 "$work/reports")" ||
  fail "the reports do not carry profile 3"
echo "tab 3 taken at its last device pixel; profile 3 applied"

# The function list of slot 1, opened and chosen at device pixels: row 3
# (middle click) for the right button's slot.
ui_measure_lists
read -r sx sy sw sh < <(ui_entry 26)
click_device "$(dev $((sx + sw / 2)))" "$(dev $((sy + sh / 2)))"
ui_window_at MainMenuDlg
import -window "$WINDOW" "$shots/scaled-$scale-list.png"
xdotool mousemove $((X + $(dev $((list_width / 2))))) $((Y + $(dev $((2 * row + row / 2)))))
sleep 0.3
xdotool click 1
sleep 0.3
ui_gone MainMenuDlg || fail "the list stayed open after a choice"
before=$(ui_testbed_report_count)
click_device "$(dev $((ax + aw / 2)))" "$(dev $((ay + ah / 2)))"
ui_wait_testbed_reports $((before + 13))
[ "$(ui_ini "$work/config.ini" Config3 K1)" = 3 ] || fail "K1 is $(ui_ini "$work/config.ini" Config3 K1), not 3"
tail -n 13 "$work/reports" | grep -q '^07 10 02 03 ' || fail "button 2 did not get function 3"
echo "slot 1 got middle click through its list at $scale; the mouse has it"
ui_end_vornel
