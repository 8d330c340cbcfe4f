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
  cp "$run_dir/vornel" "$run_dir/vornel-wayland.so" "$work/"
  cp -r "$run_dir/skins" "$run_dir/menus" "$run_dir"/*.dat "$work/"
}

device_cleanup() {
  if [ -s "$work/reports.pid" ]; then kill "$(cat "$work/reports.pid")" 2>/dev/null || true; fi
  wait "${tb:-}" 2>/dev/null || true
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work" "$runtime"
}

# device_start_config RUN_DIR DEST: the shipped config.ini with profile 1's
# DPI_SPEED 7 and no Config6 section, which start-up's apply must write.
device_start_config() {
  sed -e 's/^DPI_SPEED=4$/DPI_SPEED=7/' "$1/config.ini" | sed '/^\[Config6\]/,/^\[/{/^\[Config6\]/d;/^\[/!d}' > "$2"
  if grep -q '^\[Config6\]' "$2"; then echo "fixture still holds Config6"; return 1; fi
}

# The thirteen reports start-up sends for device_start_config's profile.
device_start_reports="07 10 01 01 00 00 00 00
07 10 02 02 00 00 00 00
07 10 03 03 00 00 00 00
07 10 05 05 00 00 00 00
07 10 04 04 00 00 00 00
07 10 06 06 00 00 00 00
07 11 00 00 00 00 00 00
07 09 40 68 0F 00 00 00
07 09 40 79 0F 00 00 00
07 09 40 BA 0F 00 00 00
07 09 40 EB 0F 00 00 00
07 13 7F 10 0F 00 00 00
07 12 00 06 00 00 00 00"

# The exit notice, the last report of an orderly end.
device_exit_notice="07 20 00 00 00 00 00 00"
