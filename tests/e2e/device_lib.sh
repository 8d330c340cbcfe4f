# Set-up shared by the device end-to-end tests, which run the real vornel in
# a umockdev testbed carrying the mouse; sourced, not run.

# device_need_display [XVFB_SCREEN_ARGS]: re-runs the calling script under
# its own Xvfb unless a display is there. Call it with the script's "$@"
# after the screen arguments, e.g. device_need_display "-noreset" "$@".
device_need_display() {
  local extra=$1
  shift
  if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
    exec "$(dirname "$0")/with_xvfb.sh" "-screen 0 1280x800x24 $extra" "$0" "$@"
  fi
}

# device_prepare RUN_DIR: a private folder `work` holding the program, the
# skins, the menus and the macro libraries (config.ini is left to the test),
# and a private runtime folder `runtime`. Both go when the script ends,
# after the testbed (pid in $tb) has ended.
device_prepare() {
  local run_dir=$1
  work=$(mktemp -d)
  runtime=$(mktemp -d)
  chmod 700 "$runtime"
  trap device_cleanup EXIT
  cp "$run_dir/vornel" "$work/"
  cp -r "$run_dir/skins" "$run_dir/menus" "$run_dir"/*.dat "$work/"
}

device_cleanup() {
  if [ -s "$work/reports.pid" ]; then kill "$(cat "$work/reports.pid")" 2>/dev/null || true; fi
  wait "${tb:-}" 2>/dev/null || true
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work" "$runtime"
}
