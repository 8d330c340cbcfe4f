# Helpers of the main-window end-to-end tests; sourced, not run.
# They drive the real vornel-demo (simulated mouse and its panel), or the
# real vornel in a umockdev testbed that carries the mouse, under Xvfb with
# xdotool, at positions read from the layout files of the run folder.

# Re-runs the calling script under its own Xvfb unless a display is there.
ui_need_display() {
  if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
    exec "$(dirname "$0")/with_xvfb.sh" "-screen 0 1600x900x24" "$0" "$@"
  fi
}

# ui_start_tray_host LOG: starts an XEmbed tray host (trayer) on the display
# and waits until its panel shows, which it does once it holds the tray
# selection. On a loaded machine that can take many seconds; a host that
# ended on the way is started again. Sets tray_host; fails if no panel shows.
ui_start_tray_host() {
  local log=$1
  _ui_spawn_tray_host() {
    trayer --edge top --align right --widthtype request --height 24 --transparent false \
      --tint 0x1d2128 >>"$log" 2>&1 &
    tray_host=$!
  }
  _ui_spawn_tray_host
  for _ in $(seq 1 300); do
    xdotool search --onlyvisible --name '^panel$' >/dev/null 2>&1 && return 0
    kill -0 "$tray_host" 2>/dev/null || { echo "the tray host ended; starting it again" >>"$log"; _ui_spawn_tray_host; }
    sleep 0.1
  done
  xdotool search --onlyvisible --name '^panel$' >/dev/null 2>&1
}

# ui_start_demo RUN_DIR [VER_SEL]: copies the run folder's program and data
# to a private folder, starts vornel-demo there with a private runtime
# folder, and waits for the main window and the panel. Sets work, pid, wid,
# panel, demo_out (the demo's standard output: one "mouse-report ..." line per
# feature report the mouse receives).
ui_start_demo() {
  local run_dir=$1 ver_sel=${2:-1}
  work=$(mktemp -d)
  runtime=$(mktemp -d)
  chmod 700 "$runtime"
  trap 'ui_stop_demo' EXIT
  cp "$run_dir/vornel-demo" "$run_dir/vornel-wayland.so" "$work/"
  cp -r "$run_dir/skins" "$run_dir/menus" "$work/"
  cp "$run_dir"/*.dat "$work/" 2>/dev/null || true
  sed "s/^VER_SEL=.*/VER_SEL=$ver_sel/" "$run_dir/config.ini" > "$work/config.ini"
  if [ "$ver_sel" = 0 ]; then layout="$work/skins/INI_CN/skin_main.ini"
  else layout="$work/skins/INI_EN/skin_main_en.ini"; fi
  demo_out="$work/demo.out"
  (cd "$work" && XDG_RUNTIME_DIR=$runtime exec ./vornel-demo >"$demo_out" 2>"$work/demo.err") &
  pid=$!
  wid="" panel=""
  for _ in $(seq 1 300); do
    wid=$(xdotool search --onlyvisible --name '^Vornel$' 2>/dev/null | head -n 1 || true)
    panel=$(xdotool search --onlyvisible --name '^Vornel demo mouse$' 2>/dev/null | head -n 1 || true)
    [ -n "$wid" ] && [ -n "$panel" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "the demo ended during start-up"; cat "$work/demo.err"; exit 1; }
    sleep 0.1
  done
  [ -n "$wid" ] || { echo "the main window did not appear"; cat "$work/demo.err"; exit 1; }
  [ -n "$panel" ] || { echo "the demo panel did not appear"; exit 1; }
  # Start-up sends the profile once; wait for it to be logged.
  ui_wait_reports 13
}

ui_stop_demo() {
  if [ -n "${pid:-}" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "${work:-}" "${runtime:-}"
}

# ui_start_vornel RUN_DIR TESTBED_HELPER VER_SEL: ui_prepare_vornel, then
# ui_launch_vornel. The caller defines fail, ends the program with
# ui_end_vornel and sets ui_cleanup_vornel as its EXIT trap.
ui_start_vornel() {
  ui_prepare_vornel "$1" "$3"
  ui_launch_vornel "$2"
}

# ui_prepare_vornel RUN_DIR VER_SEL: copies the run folder's program and
# data to a private folder, $work, with config.ini in language VER_SEL.
# Sets work, runtime, layout and reports.
ui_prepare_vornel() {
  local run_dir=$1 ver_sel=$2
  work=$(mktemp -d)
  runtime=$(mktemp -d)
  chmod 700 "$runtime"
  cp "$run_dir/vornel" "$run_dir/vornel-wayland.so" "$work/"
  cp -r "$run_dir/skins" "$run_dir/menus" "$run_dir"/*.dat "$work/"
  sed "s/^VER_SEL=.*/VER_SEL=$ver_sel/" "$run_dir/config.ini" > "$work/config.ini"
  ui_use_layout "$ver_sel"
  reports="$work/reports"
}

# ui_launch_vornel TESTBED_HELPER: starts the vornel of $work inside the
# testbed, with the testbed's control FIFO at $work/control, and waits for
# start-up to send the profile and for the main window. Sets tb and wid;
# $reports gets one line of hex per feature report the mouse receives.
ui_launch_vornel() {
  local helper=$1
  mkfifo "$work/control"
  XDG_RUNTIME_DIR=$runtime umockdev-wrapper "$helper" "$reports" --control "$work/control" \
    -- "$work/vornel" > "$work/vornel.out" 2>&1 &
  tb=$!
  ui_wait_testbed_reports 13
  ui_window_at Vornel
  wid=$WINDOW
}

# ui_testbed_fail SHOT MESSAGE: says what failed, photographs the screen as
# SHOT.png in $shots, shows the reports and the program's output, and ends
# the test.
ui_testbed_fail() {
  local shot=$1
  shift
  echo "FAIL: $*"
  import -window root "$shots/$shot.png" 2>/dev/null || true
  [ -f "$work/reports" ] && { echo "reports:"; cat "$work/reports"; }
  [ -s "$work/vornel.out" ] && { echo "program output:"; cat "$work/vornel.out"; }
  exit 1
}

# ui_use_layout VER_SEL: later clicks use the main layout of that language.
ui_use_layout() {
  if [ "$1" = 0 ]; then layout="$work/skins/INI_CN/skin_main.ini"
  else layout="$work/skins/INI_EN/skin_main_en.ini"; fi
}

# Ends vornel with SIGTERM; it must end through its orderly path (status 0).
ui_end_vornel() {
  local rc=0
  kill -TERM "$(cat "$work/reports.pid")" 2>/dev/null || true
  wait "$tb" || rc=$?
  tb=""
  [ "$rc" -eq 0 ] || fail "exit status $rc after SIGTERM"
}

# For the EXIT trap: ends a vornel still running and removes its folders.
ui_cleanup_vornel() {
  if [ -n "${tb:-}" ]; then
    [ -s "$work/reports.pid" ] && kill "$(cat "$work/reports.pid")" 2>/dev/null
    wait "$tb" 2>/dev/null
  fi
  rm -rf "${work:-}" "${runtime:-}"
}

# ui_press BUTTON: the mouse in the testbed presses and releases that button.
ui_press() { echo "press $1" > "$work/control"; echo "release $1" > "$work/control"; }

# Number of reports the mouse in the testbed has received.
ui_testbed_report_count() { [ -f "$reports" ] && wc -l < "$reports" || echo 0; }

# Waits until N reports have come, then a while longer for any extra one;
# exactly N must have come.
ui_wait_testbed_reports() {
  for _ in $(seq 1 300); do [ "$(ui_testbed_report_count)" -ge "$1" ] && break; sleep 0.05; done
  sleep 0.5
  [ "$(ui_testbed_report_count)" -eq "$1" ] || fail "expected $1 reports, got $(ui_testbed_report_count)"
}

# ui_window_at NAME: sets X, Y, WIDTH, HEIGHT and WINDOW of the visible
# window titled NAME; fails after 10 s.
ui_window_at() {
  local id=""
  for _ in $(seq 1 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || fail "no window $1"
  eval "$(xdotool getwindowgeometry --shell "$id")"
}

# ui_gone NAME: no visible window titled NAME (after a short wait).
ui_gone() {
  for _ in $(seq 1 20); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

# The function list of a slot and its sub-lists, on the vornel in the
# testbed. ui_measure_lists sets the row heights from the list masks (ten
# rows in the list, twelve in a sub-list) and the list's width: row,
# list_width, sub_row.
ui_measure_lists() {
  row=$(( $(identify -format '%h' "$work/skins/menu_mask.jpg") / 10 ))
  list_width=$(identify -format '%w' "$work/skins/menu_mask.jpg")
  sub_row=$(( $(identify -format '%h' "$work/skins/advanced menu_mask.jpg") / 12 ))
}

# ui_open_list SLOT: a click on the slot's area; the list opens under it.
# Sets lx, ly.
ui_open_list() {
  ui_click_entry $((25 + $1))
  ui_window_at MainMenuDlg
  lx=$X ly=$Y
  local x y w h
  read -r x y w h < <(ui_entry $((25 + $1)))
  ui_origin
  [ "$lx,$ly" = "$((wx + x)),$((wy + y + h))" ] || fail "list at $lx,$ly, not under slot $1's area"
}

# ui_hover_row ROW: the pointer onto a row of the open list.
ui_hover_row() {
  xdotool mousemove $((lx + list_width / 2)) $((ly + ($1 - 1) * row + row / 2))
  sleep 0.3
}
ui_click_row() { ui_hover_row "$1"; xdotool click 1; sleep 0.3; }

# ui_open_sub CATEGORY ROWS_DOWN: the sub-list opens beside the category
# row, ROWS_DOWN rows below the list's top. Sets sx, sy.
ui_open_sub() {
  ui_hover_row "$1"
  ui_window_at SubMenuDlg
  sx=$X sy=$Y
  [ "$sx,$sy" = "$((lx + list_width)),$((ly + $2 * row))" ] ||
    fail "sub-list of row $1 at $sx,$sy (list at $lx,$ly)"
}

# ui_click_item ITEM: a click on an item of the open sub-list.
ui_click_item() {
  xdotool mousemove $((sx + list_width / 2)) $((sy + ($1 - 1) * sub_row + sub_row / 2))
  sleep 0.3
  xdotool click 1
  sleep 0.3
}

# ui_apply_profile1: the header's apply entry; profile 1 goes out in
# thirteen reports.
ui_apply_profile1() {
  local before
  before=$(ui_testbed_report_count)
  ui_click_entry 3
  ui_wait_testbed_reports $((before + 13))
  ui_same_reports "$(ui_expected_reports Config1)" "$(tail -n 13 "$work/reports")" ||
    fail "the reports do not carry profile 1"
}

# Number of feature reports the mouse has received.
ui_report_count() { grep -c '^mouse-report ' "$demo_out" || true; }

# Waits until at least N reports have arrived (15 s at most: the machine
# may be busy).
ui_wait_reports() {
  for _ in $(seq 1 150); do
    [ "$(ui_report_count)" -ge "$1" ] && return 0
    sleep 0.1
  done
  echo "expected $1 reports, got $(ui_report_count)"
  return 1
}

# The last N reports as hex bytes, one per line (first 5 bytes).
ui_last_reports() {
  grep '^mouse-report ' "$demo_out" | tail -n "$1" | awk '{print $2, $3, $4, $5, $6}'
}

# ui_entry KEY [SECTION]: "x y width height" of entry KEY of section
# SECTION (BUTTONPOS unless given) of the layout file $layout.
ui_entry() {
  python3 - "$layout" "$1" "${2:-BUTTONPOS}" <<'EOF'
import sys
path, key, want = sys.argv[1], sys.argv[2], sys.argv[3]
section = None
for line in open(path, encoding="utf-8-sig"):
    line = line.strip()
    if line.startswith("["):
        section = line[1:line.index("]")].upper()
    elif section == want and "=" in line and line.split("=", 1)[0].strip() == key:
        f = line.split("=", 1)[1].split(",")
        print(int(f[1]), int(f[2]), int(f[3]), int(f[4]))
        break
EOF
}

# Window origin on the screen: sets wx, wy.
ui_origin() {
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  wx=$X wy=$Y
}

# ui_click_entry KEY [SECTION]: a left click in the middle of entry KEY of
# the layout $layout.
ui_click_entry() {
  local x y w h
  read -r x y w h < <(ui_entry "$1" "${2:-BUTTONPOS}")
  ui_origin
  # No --sync: once a profile has set the pointer acceleration, xdotool's
  # check of where the pointer landed can spin for many seconds.
  xdotool mousemove $((wx + x + w / 2)) $((wy + y + h / 2))
  sleep 0.2
  xdotool click 1
  sleep 0.2
}

# A point of the window (inside its outline) where no main-page or header
# entry lies: "x y" in window coordinates.
ui_empty_point() {
  python3 - "$layout" "$work/skins/main_mask.jpg" <<'EOF'
import subprocess, sys
path, mask = sys.argv[1], sys.argv[2]
entries, section = [], None
for line in open(path, encoding="utf-8-sig"):
    line = line.strip()
    if line.startswith("["):
        section = line[1:line.index("]")].upper()
    elif section == "BUTTONPOS" and "=" in line:
        key, value = line.split("=", 1)
        f = value.split(",")
        if int(key) <= 114 and len(f) > 4:
            entries.append(tuple(int(v or 0) for v in f[1:5]))
def free(px, py):
    return not any(x <= px < x + w and y <= py < y + h for x, y, w, h in entries)
def dark(px, py):
    out = subprocess.run(["convert", mask, "-crop", f"1x1+{px}+{py}", "-format",
                          "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]", "info:"],
                         capture_output=True, text=True).stdout.split()
    return any(int(v) <= 100 for v in out)
for py in range(40, 560, 17):
    for px in range(30, 800, 23):
        if free(px, py) and all(free(px + dx, py + dy) for dx in (-6, 6) for dy in (-6, 6)) \
                and dark(px, py):
            print(px, py)
            sys.exit(0)
sys.exit(1)
EOF
}

# ui_section FILE SECTION [KEY]: the entries of a section as written, one
# "key=value" a line (names without case); with KEY only the first value of
# that key.
ui_section() {
  python3 - "$@" <<'EOF'
import sys
path, want_section = sys.argv[1], sys.argv[2].upper()
want_key = sys.argv[3].upper() if len(sys.argv) > 3 else None
section = None
for line in open(path, encoding="utf-8-sig"):
    line = line.strip()
    if line.startswith("["):
        section = line[1:line.index("]")].upper()
    elif section == want_section and "=" in line:
        key, value = line.split("=", 1)
        if want_key is None:
            print(line)
        elif key.strip().upper() == want_key:
            print(value.strip())
            break
EOF
}

# ui_ini FILE SECTION KEY: the value of a key (first match, names without case).
ui_ini() { ui_section "$1" "$2" "$3"; }

# ui_same_profile FILE A B: the profile keys of sections A and B agree;
# prints the first key that differs.
ui_same_profile() {
  python3 - "$@" <<'EOF'
import sys
path, a, b = sys.argv[1], sys.argv[2].upper(), sys.argv[3].upper()
sections, section = {}, None
for line in open(path, encoding="utf-8-sig"):
    line = line.strip()
    if line.startswith("["):
        section = line[1:line.index("]")].upper()
        sections.setdefault(section, {})
    elif section and "=" in line:
        k, v = line.split("=", 1)
        sections[section].setdefault(k.strip().upper(), v.strip())
keys = ["K%d" % i for i in range(6)] + ["DPI_LEVEL", "WHEEL_STATUS"] + \
       ["DPI_SET%d" % i for i in range(4)] + ["DPI_SET_EN%d" % i for i in range(4)] + \
       ["LED_STATUS", "DPI_SPEED", "WHEEL_SPEED", "FIRE_TIME"]
for k in keys:
    if sections.get(a, {}).get(k) != sections.get(b, {}).get(k):
        print(k); sys.exit(1)
EOF
}

# ui_expected_reports SECTION [FILE]: the thirteen reports (first five
# bytes) that applying profile section SECTION of FILE (config.ini) must send.
ui_expected_reports() {
  python3 - "${2:-$work/config.ini}" "$1" <<'EOF'
import sys
path, want = sys.argv[1], sys.argv[2].upper()
values, section = {}, None
for line in open(path, encoding="utf-8-sig"):
    line = line.strip()
    if line.startswith("["):
        section = line[1:line.index("]")].upper()
    elif section == want and "=" in line:
        k, v = line.split("=", 1)
        values.setdefault(k.strip().upper(), int(v.strip() or 0))
v = lambda k: values.get(k, 0)
def device(c):
    return c if 0 <= c <= 6 else c - 4 if 11 <= c <= 17 else 0
codes = [0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x09, 0x0B, 0x0D, 0x0E, 0x0F]
out = []
for slot, button in enumerate([1, 2, 3, 5, 4, 6]):
    out.append([0x07, 0x10, button, device(v(f"K{slot}"))])
out.append([0x07, 0x11, v("WHEEL_STATUS") & 0xFF, 0x00])
mask = sum(1 << s for s in range(4) if v(f"DPI_SET_EN{s}") & 0xFF)
for s in range(4):
    code = codes[min(v(f"DPI_SET{s}") & 0xFF, 11)]
    out.append([0x07, 0x09, (0x40 + v("DPI_LEVEL")) & 0xFF, (code << 4) | (8 + s), mask])
out.append([0x07, 0x13, 0x7F, 0x10 + [0, 3, 6, 7][v("LED_STATUS") & 0xFF] if (v("LED_STATUS") & 0xFF) < 4 else 0x10])
fire = v("FIRE_TIME") // 8
out.append([0x07, 0x12, (fire >> 8) & 0xFF, fire & 0xFF, 0x00])
for r in out:
    print(" ".join(f"{b:02X}" for b in r))
EOF
}

# ui_same_reports EXPECTED ACTUAL: compares report lines on the bytes the
# expected lines give.
ui_same_reports() {
  python3 - "$1" "$2" <<'EOF'
import sys
exp = [l.split() for l in sys.argv[1].strip().splitlines()]
act = [l.split() for l in sys.argv[2].strip().splitlines()]
if len(exp) != len(act):
    print(f"{len(act)} reports, expected {len(exp)}"); sys.exit(1)
for i, (e, a) in enumerate(zip(exp, act)):
    if a[:len(e)] != e:
        print(f"report {i}: {' '.join(a)}, expected {' '.join(e)}"); sys.exit(1)
EOF
}

# macro_record FILE INDEX: "name repeatEnabled repeatCount eventCount" then
# one line "vk action delay" per event, from a library file.
macro_record() {
  python3 - "$@" <<'PY'
import sys
path, index = sys.argv[1], sys.argv[2]
section = None
for line in open(path, encoding="utf-8-sig"):
    line = line.strip()
    if line.startswith("["):
        section = line[1:line.index("]")]
    elif section == "Macros" and "=" in line and line.split("=", 1)[0] == index:
        v = line.split("=", 1)[1]
        f = [int(v[i:i + 3]) for i in range(0, len(v), 3)]
        name = bytes(f[0:40]).decode("utf-16le").split("\0")[0]
        print(name.replace(" ", "_"), f[40], f[41] + 256 * f[42], f[43])
        for k in range(f[43]):
            print(f[44 + 4 * k], f[45 + 4 * k], f[46 + 4 * k] + 256 * f[47 + 4 * k])
PY
}
