#!/usr/bin/env bash
# The real main window of vornel-demo under Xvfb, driven with xdotool at the
# positions the layout file gives. Usage: ui_main_window.sh SCENARIO RUN_DIR SHOT_DIR
#   profile    select profile 3, apply: config.ini and the thirteen reports follow it
#   dpi_wheel  set a DPI level and the wheel setting, apply, check file and reports
#   drag       pressing an empty area and moving the pointer moves the window
#   pages      the three pages and the panel, as screenshots in SHOT_DIR
set -euo pipefail
scenario=$1 run_dir=$2 shots=$3
. "$(dirname "$0")/ui_lib.sh"
ui_need_display "$@"
ui_start_demo "$run_dir" 1
mkdir -p "$shots"

fail() {
  echo "FAIL: $*"
  import -window root "$shots/ui-$scenario-failed.png" 2>/dev/null || true
  exit 1
}

apply_and_check() {
  local number=$1 before
  before=$(ui_report_count)
  ui_click_entry 3 # apply
  ui_wait_reports $((before + 13)) || fail "apply did not send thirteen reports"
  sleep 0.5 # nothing more may follow
  [ "$(ui_report_count)" -eq $((before + 13)) ] || { grep "^mouse-report " "$demo_out" | tail -n +$((before - 2)); fail "apply sent $(($(ui_report_count) - before)) reports"; }
  [ "$(ui_ini "$work/config.ini" Init CurConfig)" = "$number" ] || fail "CurConfig is not $number"
  differs=$(ui_same_profile "$work/config.ini" "Config$number" Config6) ||
    fail "Config6 $differs differs from Config$number"
  ui_same_reports "$(ui_expected_reports "Config$number")" "$(ui_last_reports 13)" ||
    fail "the reports do not carry profile $number"
}

case $scenario in
profile)
  [ "$(ui_ini "$work/config.ini" Init CurConfig)" = 1 ] || fail "the shipped file should start on profile 1"
  ui_click_entry 6 # profile tab 3
  apply_and_check 3
  import -window "$wid" "$shots/ui-profile-3-applied.png"
  echo "profile 3 selected and applied: config.ini and reports agree"
  ;;
dpi_wheel)
  ui_click_entry $((66 + 12 * 1 + 3)) # stage 2 (index 1), level 3: 800 DPI
  ui_click_entry 42                   # wheel setting 1
  apply_and_check 1
  [ "$(ui_ini "$work/config.ini" Config1 DPI_SET1)" = 3 ] || fail "DPI_SET1 is not 3"
  [ "$(ui_ini "$work/config.ini" Config1 WHEEL_STATUS)" = 1 ] || fail "WHEEL_STATUS is not 1"
  ui_last_reports 13 | grep -q '^07 11 01 00' || fail "no wheel report with setting 1"
  ui_last_reports 13 | grep -q '^07 09 40 49 ' || fail "no DPI stage report of 800 DPI for stage 2"
  import -window "$wid" "$shots/ui-dpi-wheel-applied.png"
  echo "DPI level and wheel setting applied: config.ini and reports agree"
  ;;
drag)
  read -r px py < <(ui_empty_point) || fail "no empty area found"
  ui_origin
  x0=$wx y0=$wy
  xdotool mousemove $((x0 + px)) $((y0 + py))
  sleep 0.2
  xdotool mousedown 1
  sleep 0.2
  for step in 1 2 3 4 5 6; do
    xdotool mousemove $((x0 + px + 10 * step)) $((y0 + py + 5 * step))
    sleep 0.05
  done
  sleep 0.2
  xdotool mouseup 1
  for _ in $(seq 1 50); do
    ui_origin
    [ "$wx" -eq $((x0 + 60)) ] && [ "$wy" -eq $((y0 + 30)) ] && break
    sleep 0.1
  done
  [ "$wx" -eq $((x0 + 60)) ] && [ "$wy" -eq $((y0 + 30)) ] ||
    fail "window at $wx,$wy after dragging from $x0,$y0 by 60,30 (pressed at $px,$py)"
  echo "dragged by an empty area at $px,$py: window moved by 60,30"
  ;;
pages)
  sleep 0.5
  import -window "$wid" "$shots/main-page.png"
  ui_click_entry 10
  sleep 0.5
  import -window "$wid" "$shots/advanced-page.png"
  ui_click_entry 11
  sleep 0.5
  import -window "$wid" "$shots/color-page.png"
  import -window "$panel" "$shots/demo-panel.png"
  import -window root "$shots/desktop.png"
  echo "screenshots in $shots"
  ;;
*)
  echo "unknown scenario $scenario"
  exit 2
  ;;
esac
