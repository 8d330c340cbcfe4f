#!/usr/bin/env bash
# The real vornel with its shipped macro libraries, in a umockdev testbed
# that carries the mouse, and a settings file of the test's own: a button
# bound to a user macro of Macro_EN.dat plays it with its repeat count, a
# button bound to a constant macro plays that once.
# Usage: device_macros.sh RUN_DIR TESTBED_HELPER
set -euo pipefail
run_dir=$1 helper=$2
. "$(dirname "$0")/device_lib.sh"
device_need_display "" "$@"

device_prepare "$run_dir"
# Profile 1, English: slot 3 (device button 5) plays user macro 1,
# "Rapid Click x10" (a left click, ten passes); slot 4 (device button 4)
# plays constant macro 0, "Copy" (Ctrl+C).
cat > "$work/config.ini" <<'INI'
[Init]
CurConfig=1
VER_SEL=1

[Config1]
K0=1
K1=2
K2=3
K3=42
K4=31
K5=6
DPI_LEVEL=0
WHEEL_STATUS=0
MACRO_MODE2=0
DPI_SET0=5
DPI_SET_EN0=1
DPI_SET1=6
DPI_SET_EN1=1
DPI_SET2=8
DPI_SET_EN2=1
DPI_SET3=10
DPI_SET_EN3=1
LED_STATUS=0
DPI_SPEED=4
WHEEL_SPEED=2
USB_SPEED=2
FIRE_TIME=50
INI
mkfifo "$work/control"

XDG_RUNTIME_DIR=$runtime umockdev-wrapper "$helper" "$work/reports" --control "$work/control" \
  -- "$work/vornel" &
tb=$!

count() { [ -f "$work/reports" ] && wc -l < "$work/reports" || echo 0; }
# Waits until N reports have come, then a while longer for any extra one.
wait_for() {
  for _ in $(seq 1 300); do [ "$(count)" -ge "$1" ] && break; sleep 0.05; done
  sleep 0.5
  [ "$(count)" -eq "$1" ] || { echo "expected $1 reports, got $(count):"; cat "$work/reports"; exit 1; }
}
press() { echo "press $1" > "$work/control"; echo "release $1" > "$work/control"; }

wait_for 13
# Slots bound to host functions are given device function 0.
[ "$(sed -n 4,5p "$work/reports")" = "$(printf '07 10 05 00 00 00 00 00\n07 10 04 00 00 00 00 00')" ] \
  || { echo "button reports:"; sed -n 1,6p "$work/reports"; exit 1; }

# The user macro: per pass the left button down and up, then the release of
# buttons and keys; ten passes.
press 5
wait_for $((13 + 40))
pass=$'07 16 00 FE 00 00 00 00\n07 16 00 FF 00 00 00 00\n07 16 00 FF 00 00 00 00\n07 15 00 00 00 00 00 00'
expected=$(for _ in $(seq 1 10); do echo "$pass"; done)
[ "$(sed -n 14,53p "$work/reports")" = "$expected" ] || { echo "user macro sent:"; sed -n '14,$p' "$work/reports"; exit 1; }
# Every gap of the macro is at least its planned one: 30 ms after each
# event, 10 ms before each release report. The testbed stamps a report when
# its own thread takes it, up to some 20 ms after the program sent it on a
# busy machine, so single gaps get that much slack, and so does the whole macro.
planned=(30 40 10 0)
slack_us=20000
mapfile -t at < <(sed -n 14,53p "$work/reports.times")
for i in $(seq 1 39); do
  gap_us=$((at[i] - at[i - 1]))
  want=${planned[$(((i - 1) % 4))]}
  [ "$gap_us" -ge $((want * 1000 - slack_us)) ] || { echo "gap $i: ${gap_us} us, planned ${want} ms"; exit 1; }
done
span_us=$((at[39] - at[0]))
[ "$span_us" -ge $(((10 * 80 - 10) * 1000 - slack_us)) ] || { echo "macro took ${span_us} us"; exit 1; }

# The constant macro: Ctrl down, C down, C up, Ctrl up, then the releases; once.
press 4
wait_for $((53 + 6))
expected=$'07 15 E0 00 00 00 00 00\n07 15 E0 06 00 00 00 00\n07 15 E0 00 00 00 00 00\n07 15 00 00 00 00 00 00\n07 16 00 FF 00 00 00 00\n07 15 00 00 00 00 00 00'
[ "$(sed -n 54,59p "$work/reports")" = "$expected" ] || { echo "constant macro sent:"; sed -n '54,$p' "$work/reports"; exit 1; }

kill -TERM "$(cat "$work/reports.pid")"
set +e
wait "$tb"
rc=$?
set -e
tb=""
[ "$rc" -eq 0 ] || { echo "exit status $rc after SIGTERM"; exit 1; }
echo "ok: user macro played ten passes with its gaps, constant macro once"
