#!/usr/bin/env bash
# The real vornel in the umockdev testbed with a settings file it may not
# write (as when an administrator locks it): the mouse still gets the
# profile, the file keeps every byte, and the program says once, on standard
# error in the vornel.settings category, which file it could not write.
# Usage: device_readonly.sh RUN_DIR TESTBED_HELPER
set -euo pipefail
run_dir=$1 helper=$2
. "$(dirname "$0")/device_lib.sh"
device_need_display "" "$@"

device_prepare "$run_dir"
cp "$run_dir/config.ini" "$work/config.ini"
chmod 0444 "$work/config.ini"
before=$(md5sum < "$work/config.ini")

QT_LOGGING_RULES="vornel.*=true" XDG_RUNTIME_DIR=$runtime \
  umockdev-wrapper "$helper" "$work/reports" -- "$work/vornel" 2>"$work/stderr" &
tb=$!
for _ in $(seq 1 200); do
  [ -f "$work/reports" ] && [ "$(wc -l < "$work/reports")" -ge 13 ] && break
  sleep 0.1
done
sleep 1
[ "$(wc -l < "$work/reports")" -eq 13 ] || { echo "reports sent:"; cat "$work/reports"; exit 1; }
[ "$(md5sum < "$work/config.ini")" = "$before" ] || { echo "config.ini changed"; exit 1; }

kill -TERM "$(cat "$work/reports.pid")"
set +e
wait "$tb"
rc=$?
set -e
tb=""
[ "$rc" -eq 0 ] || { echo "exit status $rc after SIGTERM"; cat "$work/stderr"; exit 1; }
[ "$(tail -n 1 "$work/reports")" = "07 20 00 00 00 00 00 00" ] || { echo "no exit notice"; exit 1; }
said=$(grep -c "cannot write .*/config.ini: no write permission" "$work/stderr" || true)
[ "$said" -eq 1 ] || { echo "write failure said $said times:"; cat "$work/stderr"; exit 1; }
echo "ok: 13 reports and the exit notice with a read-only config.ini, untouched; its failure said once"
