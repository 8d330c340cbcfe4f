#!/usr/bin/env bash
# The command line of the real vornel, under Xvfb inside a umockdev testbed
# that carries the mouse.
# Usage: device_command_line.sh SCENARIO RUN_DIR TESTBED_HELPER SHOT_DIR
#   offline  --help and --version print and end with 0 without a display,
#            touching no file; a wrong option prints the usage and ends with
#            2; --quit with nothing running says so and ends with 1
#   profile  --profile 3 to the running program sends what a click on tab 3
#            and Apply send, writes the same config.ini and leaves the window
#            looking the same (photographed); --show brings back the hidden
#            window; --quit ends it with the exit notice last
#   start    --profile 3 with nothing running starts the program with
#            profile 3 (its reports, CurConfig=3); --profile 9 is refused
#            with 2 and changes nothing
set -euo pipefail
scenario=$1 run_dir=$2 helper=$3 shots=$4
. "$(dirname "$0")/ui_lib.sh"
. "$(dirname "$0")/device_lib.sh"
[ "$scenario" = offline ] || ui_need_display "$@"
mkdir -p "$shots"

trap 'ui_cleanup_vornel; [ -n "${tray_host:-}" ] && kill "$tray_host" 2>/dev/null; rm -rf "${first:-}"' EXIT
fail() { ui_testbed_fail "cli-$scenario-failed" "$@"; }

# vornel_cli ARGS...: the program of $work as a later start, its output in
# $work/cli.out and $work/cli.err; sets rc.
vornel_cli() {
  rc=0
  XDG_RUNTIME_DIR=$runtime timeout 30 "$work/vornel" "$@" >"$work/cli.out" 2>"$work/cli.err" || rc=$?
}
# Every file of the work folder with its checksum, but the test's own and
# the desktop's pointer settings the program keeps while it runs.
files_state() {
  (cd "$work" && find . -type f ! -name 'reports*' ! -name 'cli.*' ! -name vornel.out ! -name control \
     ! -name pointer-restore.ini -print0 | sort -z | xargs -0 md5sum)
}
pointer_away() { xdotool mousemove 1590 890; sleep 0.4; }
shot_window() {
  ui_origin
  import -window root -crop "$(identify -format '%wx%h' "$work/skins/main_mask.jpg")+$wx+$wy" \
    +repage "$1"
}
differing() {
  local n
  n=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
  echo "${n%% *}"
}

case "$scenario" in
offline)
  ui_prepare_vornel "$run_dir" 1
  before=$(files_state)
  for option in --help -h --version -V; do
    rc=0
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM= \
      "$work/vornel" "$option" >"$work/cli.out" 2>"$work/cli.err" || rc=$?
    [ "$rc" -eq 0 ] || fail "$option ended with $rc"
    [ ! -s "$work/cli.err" ] || fail "$option wrote to stderr: $(cat "$work/cli.err")"
    case "$option" in
    --help | -h)
      for word in --show "--profile N" --quit --version; do
        grep -qF -- "$word" "$work/cli.out" || fail "$option does not name $word"
      done ;;
    *)
      grep -qE '^vornel [0-9]+\.[0-9]+' "$work/cli.out" || fail "$option printed: $(cat "$work/cli.out")" ;;
    esac
  done
  for wrong in --bogus "--profile 9" "--profile" "--show --quit" "-x"; do
    rc=0
    # shellcheck disable=SC2086
    env -u DISPLAY XDG_RUNTIME_DIR="$runtime" "$work/vornel" $wrong >"$work/cli.out" 2>"$work/cli.err" || rc=$?
    [ "$rc" -eq 2 ] || fail "'$wrong' ended with $rc, not 2"
    [ ! -s "$work/cli.out" ] || fail "'$wrong' wrote to stdout"
    grep -q '^Usage: vornel' "$work/cli.err" || fail "'$wrong' printed no usage: $(cat "$work/cli.err")"
  done
  [ "$(files_state)" = "$before" ] || fail "a file of the program's folder changed"
  [ -z "$(ls -A "$runtime")" ] || fail "the runtime folder holds $(ls -A "$runtime")"

  vornel_cli --quit
  [ "$rc" -eq 1 ] || fail "--quit with nothing running ended with $rc"
  grep -q 'not running' "$work/cli.err" || fail "--quit said: $(cat "$work/cli.err")"
  [ "$(files_state)" = "$before" ] || fail "--quit changed a file"
  echo "--help and --version without a display, usage errors with 2, --quit alone with 1; no file touched"
  ;;
profile)
  first=$(mktemp -d)
  # A tray host: the close entry hides the window only where the tray icon
  # can bring it back.
  ui_start_tray_host "$first/trayer.log" || { echo "the tray host did not start"; exit 1; }
  # The clicks: tab 3, then Apply, on one program.
  ui_start_vornel "$run_dir" "$helper" 1
  ui_click_entry 6
  ui_click_entry 3
  ui_wait_testbed_reports 26
  pointer_away
  sed -n '14,26p' "$reports" > "$work/clicked.reports"
  cp "$work/config.ini" "$first/config.ini"
  cp "$work/clicked.reports" "$first/"
  shot_window "$first/clicked.png"
  ui_end_vornel
  rm -rf "$work" "$runtime"

  # The command, on another program started the same way.
  ui_start_vornel "$run_dir" "$helper" 1
  pointer_away
  vornel_cli --profile 3
  [ "$rc" -eq 0 ] || fail "--profile 3 ended with $rc: $(cat "$work/cli.err")"
  # The answer came once the program had done it: every report is there.
  [ "$(ui_testbed_report_count)" -eq 26 ] || fail "$(ui_testbed_report_count) reports when the answer came"
  ui_wait_testbed_reports 26
  sed -n '14,26p' "$reports" | diff "$first/clicked.reports" - || fail "--profile 3 sent other reports than the clicks"
  ui_same_reports "$(ui_expected_reports Config3)" "$(tail -n 13 "$reports")" || fail "not profile 3's reports"
  diff "$first/config.ini" "$work/config.ini" || fail "--profile 3 wrote another config.ini than the clicks"
  [ "$(ui_ini "$work/config.ini" Init CurConfig)" = 3 ] || fail "CurConfig is not 3"
  ui_same_profile "$work/config.ini" Config3 Config6 || fail "Config6 is not profile 3"
  sleep 0.5
  shot_window "$shots/cli-profile-3.png"
  [ "$(differing "$first/clicked.png" "$shots/cli-profile-3.png")" -eq 0 ] ||
    fail "the window after --profile 3 looks other than after the clicks"

  # Hidden by its close entry, the window comes back with --show.
  ui_click_entry 13
  pointer_away
  ui_gone Vornel || fail "the close entry did not hide the window"
  vornel_cli --show
  [ "$rc" -eq 0 ] || fail "--show ended with $rc: $(cat "$work/cli.err")"
  ui_window_at Vornel

  # A wrong number is refused by the later start itself; nothing is sent.
  vornel_cli --profile 0
  [ "$rc" -eq 2 ] || fail "--profile 0 ended with $rc"
  [ "$(ui_testbed_report_count)" -eq 26 ] || fail "--profile 0 sent something"

  before=$(files_state)
  vornel_cli --quit
  [ "$rc" -eq 0 ] || fail "--quit ended with $rc: $(cat "$work/cli.err")"
  wait "$tb" || fail "the program did not end with 0 after --quit"
  tb=""
  [ "$(tail -n 1 "$reports")" = "$device_exit_notice" ] || fail "the exit notice is not the last report"
  [ "$(ui_testbed_report_count)" -eq 27 ] || fail "--quit sent more than the exit notice"
  [ "$(files_state)" = "$before" ] || fail "--quit changed a file"
  echo "--profile 3 sent and wrote what tab 3 and Apply do, the window the same; --show, --quit answered"
  ;;
start)
  ui_prepare_vornel "$run_dir" 1
  [ "$(ui_ini "$work/config.ini" Init CurConfig)" != 3 ] || fail "the fixture already holds CurConfig=3"
  mkfifo "$work/control"
  XDG_RUNTIME_DIR=$runtime umockdev-wrapper "$helper" "$reports" --control "$work/control" \
    -- "$work/vornel" --profile 3 > "$work/vornel.out" 2>&1 &
  tb=$!
  ui_wait_testbed_reports 13
  ui_same_reports "$(ui_expected_reports Config3)" "$(cat "$reports")" || fail "start-up did not send profile 3"
  [ "$(ui_ini "$work/config.ini" Init CurConfig)" = 3 ] || fail "CurConfig is not 3"
  ui_same_profile "$work/config.ini" Config3 Config6 || fail "Config6 is not profile 3"
  ui_window_at Vornel
  vornel_cli --quit
  [ "$rc" -eq 0 ] || fail "--quit ended with $rc: $(cat "$work/cli.err")"
  wait "$tb" || fail "the program did not end with 0 after --quit"
  tb=""
  [ "$(tail -n 1 "$reports")" = "$device_exit_notice" ] || fail "the exit notice is not the last report"
  echo "--profile 3 with nothing running started with profile 3; --quit ended it"
  ;;
*)
  echo "unknown scenario $scenario"; exit 2 ;;
esac
