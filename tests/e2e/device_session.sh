#!/usr/bin/env bash
# The real vornel in the umockdev testbed, in what a real session does to it.
# Usage: device_session.sh SCENARIO RUN_DIR TESTBED_HELPER [FAKE_LOGIND]
#   unplug_50, unplug_100, unplug_150
#            the mouse goes that many ms after the start: the program ends
#            with status 0 (after the plug-in message's OK when it was gone
#            before the program looked), the exit notice last if it sent
#            anything
#   replug   the mouse goes and comes back at once during start-up: the
#            program ends in order or serves it; never a program that
#            serves no mouse
#   message  the mouse goes while a start-up message waits for OK: the box
#            closes and the program ends in order
#   display  the X server ends under the running program: the exit notice
#            is still the last report
#   logind   another user's session takes the seat (a stand-in logind on a
#            private bus): the mouse's buttons and keys are let go and its
#            handles closed; back on the seat a macro button plays again;
#            SIGTERM then ends with the exit notice last
#   signals  SIGINT, SIGHUP and SIGTERM each end it with the exit notice last
#   second   a second start touches no file of the user folder (a read-only
#            config.ini stays read-only, a deleted library stays deleted);
#            a start under nohup outlives SIGHUP
set -euo pipefail
scenario=$1 run_dir=$2 helper=$3 fake_logind=${4:-}
if [ "$scenario" = logind ] && [ -z "${VORNEL_PRIVATE_BUS:-}" ]; then
  VORNEL_PRIVATE_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
. "$(dirname "$0")/device_lib.sh"
[ "$scenario" = display ] || device_need_display "" "$@"

device_prepare "$run_dir"
cp "$run_dir/config.ini" "$work/"
mkfifo "$work/control"
count() { [ -f "$work/reports" ] && wc -l < "$work/reports" || echo 0; }
wait_for() {
  for _ in $(seq 1 300); do [ "$(count)" -ge "$1" ] && break; sleep 0.05; done
  sleep 0.5
  [ "$(count)" -eq "$1" ] || { echo "expected $1 reports, got $(count):"; cat "$work/reports"; exit 1; }
}
start() {
  XDG_RUNTIME_DIR=$runtime umockdev-wrapper "$helper" "$work/reports" --control "$work/control" \
    -- "$work/vornel" 2>"$work/stderr" &
  tb=$!
  for _ in $(seq 1 100); do [ -s "$work/reports.pid" ] && break; sleep 0.01; done
}
# Waits for the program's end; its status in $rc.
wait_end() {
  set +e
  timeout 10 tail --pid="$(cat "$work/reports.pid")" -f /dev/null
  wait "$tb"
  rc=$?
  set -e
  tb=""
}
last_is_exit_notice() {
  [ "$(count)" -eq 0 ] && return 0
  [ "$(tail -n 1 "$work/reports")" = "$device_exit_notice" ] || { echo "last report:"; cat "$work/reports"; exit 1; }
}

case $scenario in
  unplug_*)
    ms=${scenario#unplug_}
    start
    sleep "$(printf '0.%03d' "$ms")"
    echo "remove mouse" > "$work/control"
    # Gone before the program looked for it, the mouse is absent at the
    # start: the plug-in message waits for OK, then the program ends.
    for _ in $(seq 1 50); do
      kill -0 "$(cat "$work/reports.pid")" 2>/dev/null || break
      if [ "$(count)" -eq 0 ] && wid=$(xdotool search --onlyvisible --name '^Vornel$' 2>/dev/null | head -n 1) \
        && [ -n "$wid" ]; then
        xdotool key --window "$wid" Return 2>/dev/null || true # it may have gone meanwhile
      fi
      sleep 0.2
    done
    wait_end
    [ "$rc" -eq 0 ] || { echo "exit status $rc after an unplug at $ms ms"; cat "$work/stderr"; exit 1; }
    last_is_exit_notice
    echo "ok: unplugged at $ms ms, the program ended with $(count) reports, the exit notice last"
    ;;
  replug)
    start
    sleep 0.1
    echo "replug mouse" > "$work/control"
    # Either the program heard of it and ended in order, or it never saw
    # the mouse go and serves it as if nothing happened.
    sleep 3
    if kill -0 "$(cat "$work/reports.pid")" 2>/dev/null; then
      [ "$(count)" -eq 13 ] || { echo "a program that stayed sent:"; cat "$work/reports"; exit 1; }
      kill -TERM "$(cat "$work/reports.pid")"
    fi
    wait_end
    [ "$rc" -eq 0 ] || { echo "exit status $rc after a replug"; cat "$work/stderr"; exit 1; }
    last_is_exit_notice
    echo "ok: unplugged and plugged in again during start-up: $(count) reports, the exit notice last"
    ;;
  message)
    rm "$work/Macro_EN.dat" # start-up says the library is missing and waits for OK
    sed -i 's/^VER_SEL=.*/VER_SEL=1/' "$work/config.ini"
    start
    for _ in $(seq 1 100); do xdotool search --onlyvisible --name '^Vornel$' >/dev/null 2>&1 && break; sleep 0.1; done
    xdotool search --onlyvisible --name '^Vornel$' >/dev/null || { echo "no message box"; exit 1; }
    [ "$(count)" -eq 0 ] || { echo "reports before the message was answered"; exit 1; }
    echo "remove mouse" > "$work/control"
    wait_end
    [ "$rc" -eq 0 ] || { echo "exit status $rc after an unplug during the message"; cat "$work/stderr"; exit 1; }
    last_is_exit_notice
    echo "ok: unplugged while the start-up message waited: the box closed and the program ended"
    ;;
  display)
    fifo_dir=$(mktemp -d)
    mkfifo "$fifo_dir/display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -noreset -nolisten tcp 3>"$fifo_dir/display" 2>/dev/null &
    xvfb=$!
    read -r -t 30 display <"$fifo_dir/display"
    rm -rf "$fifo_dir"
    export DISPLAY=:$display
    start
    wait_for 13
    kill "$xvfb"
    wait_end
    [ "$rc" -ne 124 ] || { echo "the program outlived its display"; exit 1; }
    grep -q "connection broke" "$work/stderr" || { echo "not ended by the display's loss:"; cat "$work/stderr"; exit 1; }
    [ "$(count)" -eq 14 ] || { echo "reports at the end:"; cat "$work/reports"; exit 1; }
    last_is_exit_notice
    echo "ok: the X server went first; the program's last report was the exit notice (status $rc)"
    ;;
  logind)
    export DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS
    unset XDG_SESSION_ID
    mkfifo "$work/logind"
    "$fake_logind" "$work/logind" active > "$work/logind.out" &
    logind=$!
    trap 'kill "$logind" 2>/dev/null || true; device_cleanup' EXIT
    for _ in $(seq 1 100); do
      dbus-send --system --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.login1 2>/dev/null | grep -q true && break
      sleep 0.1
    done
    # Device button 4 plays constant macro 0, "Copy": six reports.
    sed -i -e 's/^VER_SEL=.*/VER_SEL=1/' -e 's/^CurConfig=.*/CurConfig=1/' \
      -e '/^\[Config1\]/,/^\[/{s/^K4=.*/K4=31/}' "$work/config.ini"
    press() { echo "press $1" > "$work/control"; echo "release $1" > "$work/control"; }
    start
    wait_for 13
    press 4
    wait_for 19
    # The testbed's node keeps what is written to it while nobody reads (a
    # real hidraw node does not), so no button is pressed meanwhile.
    echo inactive > "$work/logind"
    wait_for 21 # the mouse's buttons and keys let go
    echo active > "$work/logind"
    sleep 0.5
    press 4
    wait_for 27
    kill -TERM "$(cat "$work/reports.pid")"
    wait_end
    [ "$rc" -eq 0 ] || { echo "exit status $rc after SIGTERM"; exit 1; }
    last_is_exit_notice
    echo "ok: the macro played while the session held the seat, not while another user's did"
    ;;
  second)
    # An installed layout: the program in prefix/bin, its data in
    # prefix/share/vornel, the user folder in XDG_CONFIG_HOME/vornel.
    mkdir -p "$work/prefix/bin" "$work/prefix/share/vornel" "$work/xdg"
    mv "$work/vornel" "$work/vornel-wayland.so" "$work/prefix/bin/"
    mv "$work/skins" "$work/menus" "$work"/*.dat "$work/config.ini" "$work/prefix/share/vornel/"
    export XDG_CONFIG_HOME=$work/xdg
    XDG_RUNTIME_DIR=$runtime umockdev-wrapper "$helper" "$work/reports" --control "$work/control" \
      -- nohup "$work/prefix/bin/vornel" >"$work/stderr" 2>&1 &
    tb=$!
    wait_for 13
    user=$work/xdg/vornel
    [ -f "$user/config.ini" ] || { echo "the user folder was not seeded"; ls -la "$work/xdg"; exit 1; }
    chmod a-w "$user/config.ini"
    rm "$user/Macro_CN.dat"
    before=$(ls -l --time-style=full-iso "$user")
    XDG_RUNTIME_DIR=$runtime timeout 10 "$work/prefix/bin/vornel" || { echo "second start did not end with 0"; exit 1; }
    [ "$(ls -l --time-style=full-iso "$user")" = "$before" ] || { echo "the second start changed the user folder:"; ls -l "$user"; exit 1; }
    kill -HUP "$(cat "$work/reports.pid")"
    sleep 0.5
    kill -0 "$(cat "$work/reports.pid")" || { echo "SIGHUP ended a program started under nohup"; exit 1; }
    [ "$(count)" -eq 13 ] || { echo "reports after SIGHUP:"; cat "$work/reports"; exit 1; }
    kill -TERM "$(cat "$work/reports.pid")"
    wait_end
    [ "$rc" -eq 0 ] || { echo "exit status $rc after SIGTERM"; exit 1; }
    last_is_exit_notice
    echo "ok: a second start touched nothing; SIGHUP under nohup was ignored; SIGTERM ended in order"
    ;;
  signals)
    for sig in INT HUP TERM; do
      rm -f "$work/reports"
      start
      wait_for 13
      kill -"$sig" "$(cat "$work/reports.pid")"
      wait_end
      [ "$rc" -eq 0 ] || { echo "exit status $rc after SIG$sig"; exit 1; }
      [ "$(count)" -eq 14 ] || { echo "reports after SIG$sig:"; cat "$work/reports"; exit 1; }
      last_is_exit_notice
    done
    echo "ok: SIGINT, SIGHUP and SIGTERM each ended the program with the exit notice last"
    ;;
  *) echo "unknown scenario $scenario"; exit 2 ;;
esac
