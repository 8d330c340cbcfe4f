# Helpers of the end-to-end tests that drive the real vornel inside a
# umockdev testbed carrying the mouse (device_mouse_testbed); sourced after
# ui_lib.sh, not run. Every report the mouse receives is a line of
# $work/reports; a control FIFO presses the mouse's buttons.

# tb_start RUN_DIR TESTBED_HELPER [VER_SEL]: copies the program and the
# shipped files to a private folder (English unless VER_SEL is given),
# starts vornel there in the testbed, and waits for the start-up profile
# (13 reports) and the main window. Sets work, runtime, tb, layout, wid and
# the list geometry (row, list_width, sub_row). Set fail_name first: the
# name of the screenshot taken when the test fails.
tb_start() {
  local run_dir=$1 helper=$2 ver_sel=${3:-1}
  work=$(mktemp -d)
  runtime=$(mktemp -d)
  chmod 700 "$runtime"
  tb=""
  trap tb_cleanup EXIT
  cp "$run_dir/vornel" "$work/"
  cp -r "$run_dir/skins" "$run_dir/menus" "$run_dir"/*.dat "$work/"
  sed "s/^VER_SEL=.*/VER_SEL=$ver_sel/" "$run_dir/config.ini" > "$work/config.ini"
  if [ "$ver_sel" = 0 ]; then layout="$work/skins/INI_CN/skin_main.ini"
  else layout="$work/skins/INI_EN/skin_main_en.ini"; fi
  mkfifo "$work/control"
  XDG_RUNTIME_DIR=$runtime umockdev-wrapper "$helper" "$work/reports" --control "$work/control" \
    -- "$work/vornel" > "$work/vornel.out" 2>&1 &
  tb=$!
  wait_reports 13
  wid=$(xdotool search --onlyvisible --name '^Vornel$' | head -n 1)
  [ -n "$wid" ] || fail "the main window did not appear"
  # Rows of the lists, from their masks: ten in the list, twelve in a sub-list.
  row=$(( $(identify -format '%h' "$work/skins/menu_mask.jpg") / 10 ))
  list_width=$(identify -format '%w' "$work/skins/menu_mask.jpg")
  sub_row=$(( $(identify -format '%h' "$work/skins/advanced menu_mask.jpg") / 12 ))
}

tb_cleanup() {
  if [ -s "${work:-}/reports.pid" ]; then kill "$(cat "$work/reports.pid")" 2>/dev/null || true; fi
  [ -n "${tb:-}" ] && wait "$tb" 2>/dev/null || true
  rm -rf "${work:-}" "${runtime:-}"
}

# tb_end: SIGTERM to the program; it must end through its orderly path.
tb_end() {
  kill -TERM "$(cat "$work/reports.pid")"
  set +e
  wait "$tb"
  local rc=$?
  set -e
  tb=""
  [ "$rc" -eq 0 ] || fail "exit status $rc after SIGTERM"
}

fail() {
  echo "FAIL: $*"
  import -window root "$shots/${fail_name:-e2e}-failed.png" 2>/dev/null || true
  [ -f "$work/reports" ] && { echo "reports:"; cat "$work/reports"; }
  [ -s "$work/vornel.out" ] && { echo "program output:"; cat "$work/vornel.out"; }
  exit 1
}

count() { [ -f "$work/reports" ] && wc -l < "$work/reports" || echo 0; }
# Waits until N reports have come, then a while longer for any extra one.
wait_reports() {
  for _ in $(seq 1 300); do [ "$(count)" -ge "$1" ] && break; sleep 0.05; done
  sleep 0.5
  [ "$(count)" -eq "$1" ] || fail "expected $1 reports, got $(count)"
}
press() { echo "press $1" > "$work/control"; echo "release $1" > "$work/control"; }

# window_at NAME: sets X, Y of the visible window titled NAME; fails after 5 s.
window_at() {
  local id=""
  for _ in $(seq 1 50); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || fail "no window $1"
  eval "$(xdotool getwindowgeometry --shell "$id")"
}
# gone NAME: no visible window titled NAME (after a short wait).
gone() {
  for _ in $(seq 1 20); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}
# open_list SLOT: a click on the slot's area; the list opens under it.
open_list() {
  ui_click_entry $((25 + $1))
  window_at MainMenuDlg
  lx=$X ly=$Y
  local x y w h
  read -r x y w h < <(ui_entry $((25 + $1)))
  ui_origin
  [ "$lx,$ly" = "$((wx + x)),$((wy + y + h))" ] || fail "list at $lx,$ly, not under slot $1's area"
}
# hover_row ROW: the pointer onto a row of the open list.
hover_row() {
  xdotool mousemove $((lx + list_width / 2)) $((ly + ($1 - 1) * row + row / 2))
  sleep 0.3
}
click_row() { hover_row "$1"; xdotool click 1; sleep 0.3; }
# open_sub CATEGORY ROWS_DOWN: the sub-list opens beside the category row.
open_sub() {
  hover_row "$1"
  window_at SubMenuDlg
  sx=$X sy=$Y
  [ "$sx,$sy" = "$((lx + list_width)),$((ly + $2 * row))" ] ||
    fail "sub-list of row $1 at $sx,$sy (list at $lx,$ly)"
}
click_item() {
  xdotool mousemove $((sx + list_width / 2)) $((sy + ($1 - 1) * sub_row + sub_row / 2))
  sleep 0.3
  xdotool click 1
  sleep 0.3
}
# apply: the header's apply entry; profile 1 goes out in thirteen reports.
apply() {
  local before
  before=$(count)
  ui_click_entry 3
  wait_reports $((before + 13))
  ui_same_reports "$(ui_expected_reports Config1)" "$(tail -n 13 "$work/reports")" ||
    fail "the reports do not carry profile 1"
}
