# Helpers of the end-to-end tests on the real desktops' compositors, run
# headless: mutter, gnome-shell and KWin, each in a private session (its own
# D-Bus session bus, XDG_RUNTIME_DIR, home and XDG folders); sourced, not
# run. None starts Xwayland: other tests run Xvfb beside these, and an
# Xwayland taking display numbers would race with them.

desktop_socket=vornel-desktop
desktop_pid=""

# desktop_installed NAME: the compositor NAME (mutter, gnome-shell, kwin) is
# installed, with what its tests use.
desktop_installed() {
  case $1 in
  mutter) command -v mutter >/dev/null && command -v gsettings >/dev/null && [ -x /usr/libexec/dconf-service ] ;;
  gnome-shell) command -v gnome-shell >/dev/null && command -v gdbus >/dev/null &&
    [ -d /usr/share/gnome-shell/extensions/ubuntu-appindicators@ubuntu.com ] ;;
  kwin) command -v kwin_wayland >/dev/null && command -v gdbus >/dev/null ;;
  *) return 1 ;;
  esac
}

# desktop_private_session NAME "$0" "$@": once per script, first thing. Exits
# 77 (skipped) when NAME is not installed; otherwise runs the script again
# inside a private session and ends with its status, after removing the
# session's folders and every process still in the session. In the inner
# run it returns at once.
desktop_private_session() {
  local name=$1
  shift
  [ -n "${VORNEL_DESKTOP_SESSION:-}" ] && return 0
  desktop_installed "$name" || { echo "$name is not installed (or lacks its tools): skipped"; exit 77; }
  local root rc=0
  root=$(mktemp -d -p "${TMPDIR:-/tmp}" vornel-desktop.XXXXXX)
  mkdir -p "$root/runtime" "$root/home/.config" "$root/home/.local/share" "$root/home/.cache"
  chmod 700 "$root/runtime"
  # Everything the bus starts (dconf, the accessibility bus) takes the same
  # folders, so the session's settings are its own.
  (
    unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS XDG_SESSION_TYPE \
      XDG_CURRENT_DESKTOP GSETTINGS_BACKEND GSETTINGS_SCHEMA_DIR
    export VORNEL_DESKTOP_SESSION=$root HOME=$root/home XDG_RUNTIME_DIR=$root/runtime \
      XDG_CONFIG_HOME=$root/home/.config XDG_DATA_HOME=$root/home/.local/share \
      XDG_CACHE_HOME=$root/home/.cache
    exec dbus-run-session -- "$@"
  ) || rc=$?
  _desktop_end_strays "$root"
  rm -rf "$root"
  exit "$rc"
}

# _desktop_end_strays ROOT: ends what the bus started for the session and
# outlived it (found by the session's folder in its environment).
_desktop_end_strays() {
  local pid left=""
  for pid in $(pgrep -u "$(id -u)" 2>/dev/null); do
    [ "$pid" = $$ ] && continue
    grep -qz "^VORNEL_DESKTOP_SESSION=$1\$" "/proc/$pid/environ" 2>/dev/null && left="$left $pid"
  done
  [ -z "$left" ] && return 0
  echo "ending processes the session left behind:$left"
  kill $left 2>/dev/null || true
  sleep 1
  kill -KILL $left 2>/dev/null || true
}

# desktop_start NAME: the compositor NAME headless on a 1280x800 output, its
# socket desktop_socket in XDG_RUNTIME_DIR; waits until the socket and its
# D-Bus names are up. Log in $work/desktop.log. Sets desktop_pid.
desktop_start() {
  local name=$1 names
  local log="$work/desktop.log"
  case $name in
  mutter)
    mutter --headless --wayland --no-x11 --virtual-monitor 1280x800 --wayland-display $desktop_socket \
      >"$log" 2>&1 &
    names="org.gnome.Mutter.DisplayConfig org.gnome.Mutter.RemoteDesktop"
    ;;
  gnome-shell)
    # gnome-shell reads logind on the system bus at start; here the
    # private session bus serves as that too (nothing on it answers).
    DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS gnome-shell --headless --wayland --no-x11 \
      --virtual-monitor 1280x800 --wayland-display $desktop_socket >"$log" 2>&1 &
    names="org.gnome.Shell org.gnome.Shell.Screenshot org.gnome.Mutter.RemoteDesktop"
    ;;
  kwin)
    # kwin_wayland carries a file capability (CAP_SYS_RESOURCE) that a
    # container's bounding set may lack, and then it cannot be executed; a
    # copy without the capability runs the same.
    local kwin=kwin_wayland
    if ! kwin_wayland --version >/dev/null 2>&1; then
      cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
      kwin="$work/kwin_wayland"
    fi
    # Lifts KWin's checks on its screenshot interface and its fake input.
    KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 "$kwin" --virtual --socket $desktop_socket --width 1280 \
      --height 800 >"$log" 2>&1 &
    names="org.kde.KWin org.kde.KWin.ScreenShot2"
    ;;
  *) fail "no desktop $name" ;;
  esac
  desktop_pid=$!
  local n
  for _ in $(seq 1 300); do
    if [ -S "$XDG_RUNTIME_DIR/$desktop_socket" ]; then
      n=0
      for want in $names; do desktop_has_name "$want" && n=$((n + 1)); done
      [ "$n" = "$(wc -w <<<"$names")" ] && return 0
    fi
    kill -0 "$desktop_pid" 2>/dev/null || fail "$name ended during its start"
    sleep 0.1
  done
  fail "$name did not come up (socket and $names)"
}

# desktop_has_name NAME: NAME has an owner on the session bus.
desktop_has_name() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

# desktop_stop: ends the compositor (SIGTERM, then SIGKILL after 10 s).
desktop_stop() {
  [ -n "$desktop_pid" ] || return 0
  kill "$desktop_pid" 2>/dev/null || true
  for _ in $(seq 1 100); do kill -0 "$desktop_pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$desktop_pid" 2>/dev/null || true
  wait "$desktop_pid" 2>/dev/null || true
  desktop_pid=""
}

# For the EXIT trap: the program first, then the compositor, then the folders.
desktop_cleanup() {
  if [ -n "${work:-}" ] && [ -s "$work/reports.pid" ]; then kill "$(cat "$work/reports.pid")" 2>/dev/null || true; fi
  wait "${tb:-}" 2>/dev/null || true
  desktop_stop
  device_cleanup
}

# desktop_start_vornel TESTBED_HELPER [ENV...]: the vornel of $work in the
# testbed as a native client of the compositor, the testbed's control FIFO
# at $work/control; waits for start-up's thirteen reports. Sets tb.
desktop_start_vornel() {
  local helper=$1
  shift
  rm -f "$work/control" "$work/reports" "$work/reports.pid"
  mkfifo "$work/control"
  (cd "$work" && exec env -u DISPLAY -u QT_QPA_PLATFORM XDG_SESSION_TYPE=wayland \
    WAYLAND_DISPLAY=$desktop_socket "$@" umockdev-wrapper "$helper" "$work/reports" \
    --control "$work/control" -- "$work/vornel" >"$work/vornel.out" 2>&1) &
  tb=$!
  for _ in $(seq 1 300); do
    [ -f "$work/reports" ] && [ "$(wc -l < "$work/reports")" -ge 13 ] && break
    sleep 0.1
  done
  sleep 1 # anything sent twice would show up now
}

# desktop_wait_end WHAT: waits for the program to end by itself; it must
# end with status 0 and the exit notice as its last report.
desktop_wait_end() {
  local rc=0
  timeout 30 tail --pid="$(cat "$work/reports.pid")" -f /dev/null || true
  wait "$tb" || rc=$?
  tb=""
  [ "$rc" -eq 0 ] || fail "exit status $rc after $1"
  [ "$(tail -n 1 "$work/reports")" = "$device_exit_notice" ] || fail "no exit notice last after $1"
}
