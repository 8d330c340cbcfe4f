#!/bin/bash
# with_xvfb.sh "XVFB-ARGS" COMMAND [ARGS...]: runs COMMAND under a private
# Xvfb. Xvfb picks a free display itself (-displayfd), so tests started in
# parallel never race for the same display number as `xvfb-run -a` can.
# -noreset: by default the server resets whenever its last client leaves,
# and a client connecting in that moment (the program starting while a
# polling xdotool disconnects) is dropped with "could not connect".
set -euo pipefail
xvfb_args=$1
shift
fifo_dir=$(mktemp -d)
mkfifo "$fifo_dir/display"
# shellcheck disable=SC2086
Xvfb -displayfd 3 $xvfb_args -noreset -nolisten tcp 3>"$fifo_dir/display" 2>"$fifo_dir/xvfb.err" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$fifo_dir"' EXIT
display=""
read -r -t 30 display <"$fifo_dir/display" || true
if [ -z "$display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$fifo_dir/xvfb.err" >&2
  exit 1
fi
status=0
DISPLAY=":$display" "$@" || status=$?
if [ "$status" -ne 0 ] && ! DISPLAY=":$display" xdpyinfo >/dev/null 2>&1; then
  echo "Xvfb on :$display takes no connection now:" >&2
  cat "$fifo_dir/xvfb.err" >&2
fi
exit "$status"
