#!/usr/bin/env bash
# The long run of the sequence testers: N random command sequences (with
# SEED, or a fresh seed that is printed) in process, on the real window with
# the simulated mouse, or with --black-box on the real vornel in the umockdev
# testbed under its own Xvfb. Prints the seed and the figures, and ends
# non-zero at the first broken invariant, with the sequence shrunk and
# printed as a script (SEQUENCE_REPLAY=FILE runs it again in process).
# SEQUENCE_STEPS sets the steps of each sequence.
# Usage: scripts/sequences.sh [--black-box] N [SEED] [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=in-process
if [ "${1:-}" = --black-box ]; then
  mode=black-box
  shift
fi
[ $# -ge 1 ] || { echo "usage: $0 [--black-box] N [SEED] [BUILD_DIR]" >&2; exit 2; }
export SEQUENCE_COUNT=$1
[ -n "${2:-}" ] && export SEQUENCE_SEED=$2
build=$(cd "${3:-$root/build}" && pwd)
if [ "$mode" = black-box ]; then
  shots=$(mktemp -d)
  echo "screenshots of a failure go to $shots"
  exec "$root/tests/e2e/sequences_black_box.sh" "$build/bin" "$build/bin/device_mouse_testbed" \
    "$build/bin/x_keyboard_probe" "$build/bin/device_pointer_accel" "$shots"
fi
QT_QPA_PLATFORM=offscreen exec "$build/bin/sequences_in_process" --gtest_filter='RandomSequences.*'
