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
    # Lift KWin's checks on its restricted Wayland interfaces (the fake
    # input) and on its screenshot interface.
    KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 "$kwin" --virtual --socket $desktop_socket --width 1280 \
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

# desktop_fail MESSAGE: the test's end on a fault, with the reports, the
# program's output and the end of the compositor's log ($desktop_name).
desktop_fail() {
  echo "FAIL: $*"
  [ -f "$work/reports" ] && { echo "reports:"; cat "$work/reports"; }
  [ -s "$work/vornel.out" ] && { echo "program output:"; tail -n 40 "$work/vornel.out"; }
  [ -s "$work/desktop.log" ] && { echo "$desktop_name log (end):"; tail -n 20 "$work/desktop.log"; }
  exit 1
}

# For the EXIT trap: the program first, then the input tool, the compositor,
# PipeWire, then the folders.
desktop_cleanup() {
  if [ -n "${work:-}" ] && [ -s "$work/reports.pid" ]; then kill "$(cat "$work/reports.pid")" 2>/dev/null || true; fi
  wait "${tb:-}" 2>/dev/null || true
  desktop_input_stop
  desktop_stop
  if [ -n "$desktop_pipewire_pid" ]; then
    kill "$desktop_pipewire_pid" 2>/dev/null || true
    wait "$desktop_pipewire_pid" 2>/dev/null || true
  fi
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

# Input at the desk, for the compositors that take it from a client: the
# tool desktop_input (mutter's RemoteDesktop, KWin's fake input) reads its
# commands from $work/input and answers each in $work/input.out.
desktop_input_pid=""
desktop_pipewire_pid=""

# desktop_input_start NAME TOOL: the tool for compositor NAME (mutter or
# kwin), its session open. mutter's RemoteDesktop needs a ScreenCast stream
# for absolute motion, and that a PipeWire daemon, which starts first.
desktop_input_start() {
  local name=$1 tool=$2
  if [ "$name" = mutter ] && [ -z "$desktop_pipewire_pid" ]; then
    pipewire >"$work/pipewire.log" 2>&1 &
    desktop_pipewire_pid=$!
    for _ in $(seq 1 100); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.1; done
    [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] || fail "PipeWire did not start: $(cat "$work/pipewire.log")"
  fi
  rm -f "$work/input" "$work/input.out"
  mkfifo "$work/input"
  WAYLAND_DISPLAY=$desktop_socket "$tool" "$name" <"$work/input" >"$work/input.out" 2>"$work/input.err" &
  desktop_input_pid=$!
  exec 7>"$work/input"
  for _ in $(seq 1 100); do
    grep -q '^ready$' "$work/input.out" 2>/dev/null && break
    grep -q '^error' "$work/input.out" 2>/dev/null && break
    sleep 0.1
  done
  grep -q '^ready$' "$work/input.out" || fail "no input session on $name: $(cat "$work/input.out" "$work/input.err")"
  # mutter adds the session's pointer and keyboard to its seat at their
  # first event, and a key that adds the keyboard reaches no client: both
  # are used once now (a corner, a Shift), before any client needs them.
  desktop_do "move 0 0" "key 42"
  sleep 0.5
}

# desktop_do COMMAND...: each command to the input tool in turn; waits for
# its answer, fails on an error.
desktop_do() {
  local cmd n
  for cmd in "$@"; do
    n=$(grep -c '' "$work/input.out")
    echo "$cmd" >&7
    for _ in $(seq 1 100); do
      [ "$(grep -c '' "$work/input.out")" -gt "$n" ] && break
      sleep 0.05
    done
    [ "$(tail -n 1 "$work/input.out")" = "done $cmd" ] || fail "input \"$cmd\": $(tail -n 1 "$work/input.out")"
  done
}

# desktop_click X Y: a left click at X, Y of the output; desktop_key CODE...:
# a press and release of each evdev key code in turn.
desktop_click() { desktop_do "move $1 $2"; sleep 0.2; desktop_do press release; sleep 0.3; }
desktop_key() { local k; for k in "$@"; do desktop_do "key $k"; sleep 0.2; done; }

desktop_input_stop() {
  [ -n "$desktop_input_pid" ] || return 0
  exec 7>&-
  wait "$desktop_input_pid" 2>/dev/null || true
  desktop_input_pid=""
}

# desktop_wayland NAME...: what the program's Wayland log (WAYLAND_DEBUG=client
# in $work/vornel.out) says so far, for each NAME:
#   pointer    "X Y": where on the main window (its first toplevel) the
#              pointer last entered or moved; nothing when it is elsewhere
#   popups     one "X Y W H" a line for each pop-up open now (configured by
#              the compositor, not destroyed), relative to the toplevel
#              window's origin, oldest first
#   inhibitors one "ID active|inactive held|released" a line per shortcuts
#              inhibitor the program asked for
desktop_wayland() {
  python3 - "$work/vornel.out" "$@" <<'PY'
import re, sys
path, wants = sys.argv[1], sys.argv[2:]
line_re = re.compile(r'^\[\s*[0-9.]+\]\s+(->\s+)?([a-z_0-9]+)@(\d+)\.([a-z_]+)\((.*)\)\s*$')
pointer, parent, popup_of, geometry, popups, inhib = None, {}, {}, {}, {}, {}
wl_surface_of, main_surface, entered = {}, None, None
for line in open(path, errors="replace"):
    m = line_re.match(line.strip())
    if not m:
        continue
    request, iface, oid, name, args = bool(m.group(1)), m.group(2), m.group(3), m.group(4), m.group(5)
    key = f"{iface}@{oid}"
    if iface == "xdg_wm_base" and name == "get_xdg_surface" and request:
        new, surf = re.findall(r'([a-z_0-9]+@\d+)', args)[:2]
        wl_surface_of[new] = surf
    elif iface == "xdg_surface" and name == "get_toplevel" and request and main_surface is None:
        main_surface = wl_surface_of.get(key)   # the first toplevel: the main window
    elif iface == "wl_pointer" and name in ("enter", "motion") and not request:
        f = args.split(", ")
        if name == "enter":
            entered = f[1]
        pointer = (float(f[-2]), float(f[-1]))
    elif iface == "xdg_surface" and name == "get_popup" and request:
        f = re.findall(r'([a-z_0-9]+@\d+)', args)
        popup, par = f[0], f[1]
        popup_of[popup] = key          # the pop-up's own xdg_surface
        parent[key] = par              # that surface's parent xdg_surface
        popups.pop(popup, None)
    elif iface == "xdg_popup" and name == "configure" and not request:
        popups[key] = tuple(int(v) for v in args.split(", "))
    elif iface == "xdg_popup" and name == "destroy" and request:
        popups.pop(key, None)
    elif iface == "zwp_keyboard_shortcuts_inhibit_manager_v1" and name == "inhibit_shortcuts" and request:
        new = re.findall(r'zwp_keyboard_shortcuts_inhibitor_v1@\d+', args)[0]
        inhib[f"{new}#{len(inhib)}"] = ["inactive", "held"]
    elif iface == "zwp_keyboard_shortcuts_inhibitor_v1":
        mine = [k for k in inhib if k.split("#")[0] == key]
        if mine:
            state = inhib[mine[-1]]
            if name == "active" and not request: state[0] = "active"
            if name == "destroy" and request: state[1] = "released"
by_surface = {s: p for p, s in popup_of.items()}
def origin(surface):
    # a toplevel's surface is the origin; a pop-up's is its parent's plus its offset
    popup = by_surface.get(surface)
    if popup is None or popup not in popups:
        return (0, 0)
    px, py = origin(parent[surface])
    return (px + popups[popup][0], py + popups[popup][1])
for want in wants:
    if want == "pointer" and pointer and entered == main_surface:
        print(f"{pointer[0]:g} {pointer[1]:g}")
    elif want == "popups":
        for popup, (x, y, w, h) in popups.items():
            px, py = origin(parent[popup_of[popup]])
            print(px + x, py + y, w, h)
    elif want == "inhibitors":
        for k, (a, r) in inhib.items():
            print(k.split("#")[0].split("@")[1], a, r)
PY
}

# desktop_window_origin: the pointer onto the middle of the output, over the
# program's window; where it lands on the window's surface gives the
# window's origin on the output: sets wx, wy.
desktop_window_origin() {
  local sx sy
  desktop_do "move 630 390" "move 640 400"
  sleep 0.5
  read -r sx sy < <(desktop_wayland pointer)
  [ -n "${sx:-}" ] || fail "the pointer over the output's middle did not reach the program's main window"
  wx=$((640 - ${sx%.*})) wy=$((400 - ${sy%.*}))
}
