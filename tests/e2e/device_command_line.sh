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
#            profile 3 (its reports, CurConfig=3)
#   refused  what the running program cannot do is refused with the reason
#            and exit status 1, nothing sent and no file changed: --profile 3
#            once the mouse is unplugged (the program ended; the start that
#            follows finds no mouse), --profile 3 and --quit while a question
#            of the program is open, a line that is not a request written
#            straight to the socket; --quit with unsaved macros asks about
#            them: Cancel keeps the program (exit 1), and a --profile 3 while
#            the question is open is busy; Save and Don't Save end it with
#            the exit notice last
#   warning  --profile 3 for a profile that gives no button the left click:
#            the left-button warning is asked; cancel sends and writes
#            nothing and ends with 1 and the reason, proceed applies it; the
#            same at a start with --profile 3 (cancel: CurConfig's profile
#            goes out, proceed: profile 3)
set -euo pipefail
scenario=$1 run_dir=$2 helper=$3 shots=$4
. "$(dirname "$0")/ui_lib.sh"
. "$(dirname "$0")/device_lib.sh"
[ "$scenario" = offline ] || ui_need_display "$@"
mkdir -p "$shots"

trap 'ui_cleanup_vornel; [ -n "${tray_host:-}" ] && kill "$tray_host" 2>/dev/null; rm -rf "${first:-}"' EXIT
fail() {
  [ -s "${work:-}/cli.err" ] && { echo "the command's output:"; cat "$work/cli.err"; }
  ui_testbed_fail "cli-$scenario-failed" "$@"
}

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
# cli_in_background ARGS...: vornel_cli while the test answers what the
# program asks; cli_wait sets rc and leaves the output in cli.out and cli.err.
cli_in_background() {
  (vornel_cli "$@"; echo "$rc" > "$work/cli.rc") &
  cli=$!
}
cli_wait() {
  wait "$cli"
  rc=$(cat "$work/cli.rc")
}
said() { grep -qF -- "$1" "$work/cli.err"; }
# The program's question or message box, captioned with its name like the
# main window (xdotool matches names without case).
message_box() { xdotool search --onlyvisible --name '^vornel$' 2>/dev/null | grep -vx "${wid:-none}" | head -n 1 || true; }
wait_box() {
  box=""
  for _ in $(seq 1 300); do box=$(message_box); [ -n "$box" ] && break; sleep 0.1; done
  [ -n "$box" ] || fail "no question or message box: $1"
  sleep 0.3
}
# answer KEY...: the open box gets the keys (Return: its first answer,
# Escape: its last) and closes.
answer() {
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key --clearmodifiers "$@"
  for _ in $(seq 1 30); do [ -z "$(message_box)" ] && break; sleep 0.1; done
  [ -z "$(message_box)" ] || fail "the box stayed after $*"
  sleep 0.3
}
# answer_warning AREA: a click on the left-button warning's area (0 proceed,
# 1 cancel); the warning closes.
answer_warning() {
  local x y w h
  ui_window_at WarningDlg
  read -r x y w h < <(layout="$work/skins/INI_EN/LBWarning_en.ini" ui_entry "$1")
  xdotool mousemove $((X + x + w / 2)) $((Y + y + h / 2))
  sleep 0.3
  xdotool click 1
  ui_gone WarningDlg || fail "the warning stayed open"
}
# wait_end: the program of the testbed ends with status 0, the exit notice last.
wait_end() {
  local status=0
  timeout 20 tail --pid="$(cat "$work/reports.pid")" -f /dev/null || true
  wait "$tb" || status=$?
  # The X server may give its window's id to the next program's first window.
  tb="" wid=""
  [ "$status" -eq 0 ] || fail "the program ended with $status"
  [ "$(tail -n 1 "$reports")" = "$device_exit_notice" ] || fail "the exit notice is not the last report"
}
alive() { kill -0 "$(cat "$work/reports.pid")" 2>/dev/null; }
# relaunch: another program of $work in a fresh testbed.
relaunch() {
  rm -f "$work/control" "$work"/reports*
  ui_launch_vornel "$helper"
}
# The advanced page's Repeat entry: the macro library has an unsaved change.
unsaved_change() {
  ui_click_entry 10
  sleep 0.5
  layout="$work/skins/INI_EN/skin_advance_en.ini" ui_click_entry 6
  sleep 0.3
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
refused)
  # Unplugged, the mouse ends the program; --profile 3 then starts one,
  # outside the testbed the mouse went with, which finds no mouse.
  ui_start_vornel "$run_dir" "$helper" 1
  echo "remove mouse" > "$work/control"
  wait_end
  sent=$(ui_testbed_report_count)
  before=$(files_state)
  cli_in_background --profile 3
  wait_box "no plug-in message"
  answer Return
  cli_wait
  [ "$rc" -eq 1 ] || fail "--profile 3 without a mouse ended with $rc"
  said "no mouse: plug the mouse in" || fail "--profile 3 without a mouse said: $(cat "$work/cli.err")"
  [ "$(files_state)" = "$before" ] || fail "--profile 3 without a mouse changed a file"
  [ "$(ui_testbed_report_count)" -eq "$sent" ] || fail "--profile 3 without a mouse sent something"

  # A question of the program is open: the commands wait for no answer.
  relaunch
  unsaved_change
  ui_click_entry 17 # 中文 asks about the unsaved macros first
  wait_box "no question before the language switch"
  before=$(files_state)
  for request in "--profile 3" --quit; do
    # shellcheck disable=SC2086
    vornel_cli $request
    [ "$rc" -eq 1 ] || fail "$request while a question is open ended with $rc"
    said "a dialog of the program is open" || fail "$request while a question is open said: $(cat "$work/cli.err")"
  done
  answer Escape # Cancel: still English, still unsaved
  alive || fail "--quit while a question was open ended the program"
  [ "$(ui_testbed_report_count)" -eq 13 ] || fail "a refused command sent something"
  [ "$(files_state)" = "$before" ] || fail "a refused command changed a file"

  # Written straight to the socket, not a request: refused with the reason.
  answer_line=$(python3 - "$runtime/CQOR_ZIrudaApp.sock" <<'PY'
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.settimeout(10)
s.connect(sys.argv[1])
s.sendall(b"profile 9\n")
answer = b""
while True:
    chunk = s.recv(256)
    if not chunk:
        break
    answer += chunk
print(answer.decode(errors="replace"), end="")
PY
)
  [ "$answer_line" = "refused not a request: send show, profile N (N from 1 to 5) or quit" ] ||
    fail "the socket answered '$answer_line' to profile 9"
  [ "$(ui_testbed_report_count)" -eq 13 ] || fail "a line that is not a request sent something"
  [ "$(files_state)" = "$before" ] || fail "a line that is not a request changed a file"

  # --quit with unsaved macros: Cancel keeps the program; meanwhile another
  # command is busy.
  library=$(md5sum < "$work/Macro_EN.dat")
  cli_in_background --quit
  wait_box "--quit did not ask about the unsaved macros"
  quitter=$cli
  vornel_cli --profile 3
  [ "$rc" -eq 1 ] || fail "--profile 3 while --quit asks ended with $rc"
  said "busy with an earlier command" || fail "--profile 3 while --quit asks said: $(cat "$work/cli.err")"
  cli=$quitter
  answer Escape
  cli_wait
  [ "$rc" -eq 1 ] || fail "--quit cancelled ended with $rc"
  said "Exit Driver was cancelled" || fail "--quit cancelled said: $(cat "$work/cli.err")"
  alive || fail "the program ended although --quit was cancelled"
  [ "$(ui_testbed_report_count)" -eq 13 ] || fail "the cancelled --quit sent something"
  [ "$(files_state)" = "$before" ] || fail "the cancelled --quit changed a file"

  # Save: the library is written, then the end.
  cli_in_background --quit
  wait_box "the second --quit did not ask"
  answer Return
  cli_wait
  [ "$rc" -eq 0 ] || fail "--quit answered Save ended with $rc: $(cat "$work/cli.err")"
  wait_end
  [ "$(ui_testbed_report_count)" -eq 14 ] || fail "--quit sent more than the exit notice"
  [ "$(md5sum < "$work/Macro_EN.dat")" != "$library" ] || fail "Save did not write the library"
  [ ! -e "$work/Macro_EN.unsaved.dat" ] || fail "saved macros were kept aside"

  # Don't Save: the library stays as it is, nothing is kept aside.
  relaunch
  unsaved_change
  library=$(md5sum < "$work/Macro_EN.dat")
  cli_in_background --quit
  wait_box "--quit did not ask about the unsaved macros"
  answer Tab space # the second answer
  cli_wait
  [ "$rc" -eq 0 ] || fail "--quit answered Don't Save ended with $rc: $(cat "$work/cli.err")"
  wait_end
  [ "$(md5sum < "$work/Macro_EN.dat")" = "$library" ] || fail "Don't Save wrote the library"
  [ ! -e "$work/Macro_EN.unsaved.dat" ] || fail "dropped macros were kept aside"
  echo "no mouse, an open question, busy, a line that is not a request and a cancelled --quit were refused with their reasons; Save and Don't Save ended it"
  ;;
warning)
  ui_prepare_vornel "$run_dir" 1
  # Profile 3 gives its left click to the right button: no button keeps it.
  sed -i '/^\[Config3\]/,/^\[/{s/^K0=.*/K0=2/}' "$work/config.ini"
  [ "$(ui_ini "$work/config.ini" Config3 K0)" = 2 ] || fail "the fixture's profile 3 keeps the left click"
  cp "$work/config.ini" "$work/config.fixture"
  ui_launch_vornel "$helper"
  before=$(files_state)
  cli_in_background --profile 3
  answer_warning 1 # cancel
  cli_wait
  [ "$rc" -eq 1 ] || fail "--profile 3 cancelled at the warning ended with $rc"
  said "profile 3 gives no button the left click and was not confirmed" ||
    fail "--profile 3 cancelled at the warning said: $(cat "$work/cli.err")"
  [ "$(ui_testbed_report_count)" -eq 13 ] || fail "--profile 3 cancelled at the warning sent something"
  [ "$(files_state)" = "$before" ] || fail "--profile 3 cancelled at the warning changed a file"

  cli_in_background --profile 3
  answer_warning 0 # proceed
  cli_wait
  [ "$rc" -eq 0 ] || fail "--profile 3 confirmed at the warning ended with $rc: $(cat "$work/cli.err")"
  ui_wait_testbed_reports 26
  ui_same_reports "$(ui_expected_reports Config3)" "$(tail -n 13 "$reports")" || fail "not profile 3's reports"
  [ "$(ui_ini "$work/config.ini" Init CurConfig)" = 3 ] || fail "CurConfig is not 3"
  ui_same_profile "$work/config.ini" Config3 Config6 || fail "Config6 is not profile 3"
  vornel_cli --quit
  [ "$rc" -eq 0 ] || fail "--quit ended with $rc: $(cat "$work/cli.err")"
  wait_end

  # A start with --profile 3: the same warning before anything goes out.
  for answer_area in 1 0; do
    cp "$work/config.fixture" "$work/config.ini"
    rm -f "$work/control" "$work"/reports*
    mkfifo "$work/control"
    XDG_RUNTIME_DIR=$runtime umockdev-wrapper "$helper" "$reports" --control "$work/control" \
      -- "$work/vornel" --profile 3 > "$work/vornel.out" 2>&1 &
    tb=$!
    ui_window_at Vornel
    wid=$WINDOW
    answer_warning "$answer_area"
    ui_wait_testbed_reports 13
    if [ "$answer_area" = 1 ]; then
      ui_same_reports "$(ui_expected_reports Config1)" "$(cat "$reports")" || fail "cancelled at start: not profile 1's reports"
      [ "$(ui_ini "$work/config.ini" Init CurConfig)" = 1 ] || fail "cancelled at start: CurConfig is not 1"
      ui_same_profile "$work/config.ini" Config1 Config6 || fail "cancelled at start: Config6 is not profile 1"
      grep -q "profile 3 gives no button the left click and was not confirmed" "$work/vornel.out" ||
        fail "the start did not say why profile 3 was not applied"
    else
      ui_same_reports "$(ui_expected_reports Config3)" "$(cat "$reports")" || fail "confirmed at start: not profile 3's reports"
      [ "$(ui_ini "$work/config.ini" Init CurConfig)" = 3 ] || fail "confirmed at start: CurConfig is not 3"
      ui_same_profile "$work/config.ini" Config3 Config6 || fail "confirmed at start: Config6 is not profile 3"
    fi
    ui_end_vornel
  done
  echo "the warning came before a profile without the left click, from --profile 3 and at a start with it; cancel sent nothing, proceed applied it"
  ;;
*)
  echo "unknown scenario $scenario"; exit 2 ;;
esac
