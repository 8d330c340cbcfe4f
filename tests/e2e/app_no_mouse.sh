#!/usr/bin/env bash
# The real program started without its mouse, under Xvfb: the plug-in message
# appears, dismissing it ends the program with status 0, and config.ini is
# unchanged to the byte. Usage: app_no_mouse.sh RUN_DIR VER_SEL SHOT_DIR
set -euo pipefail
run_dir=$1 ver_sel=$2 shots=$3
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  exec "$(dirname "$0")/with_xvfb.sh" "-screen 0 1280x800x24" "$0" "$@"
fi

work=$(mktemp -d)
runtime=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$work" "$runtime"' EXIT
cp "$run_dir/vornel" "$run_dir/vornel-wayland.so" "$work/"
cp -r "$run_dir/skins" "$work/" 2>/dev/null || true
cp "$run_dir"/*.dat "$work/" 2>/dev/null || true
sed "s/^VER_SEL=.*/VER_SEL=$ver_sel/" "$run_dir/config.ini" > "$work/config.ini"
cp "$work/config.ini" "$work/config.before"
chmod 700 "$runtime"

XDG_RUNTIME_DIR=$runtime "$work/vornel" &
pid=$!

wid=""
for _ in $(seq 1 100); do
  wid=$(xdotool search --name '^vornel$' 2>/dev/null | head -n 1 || true)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "no plug-in message window appeared"; exit 1; }
sleep 0.5
mkdir -p "$shots"
import -window root "$shots/no-mouse-VER_SEL-$ver_sel.png"

xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool key --clearmodifiers Return
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the program still runs after the message was dismissed"
  exit 1
fi
set +e
wait "$pid"
rc=$?
set -e
pid=""
[ "$rc" -eq 0 ] || { echo "exit status $rc"; exit 1; }
cmp "$work/config.ini" "$work/config.before" || { echo "config.ini changed"; exit 1; }
echo "plug-in message shown, exit 0, config.ini unchanged"
