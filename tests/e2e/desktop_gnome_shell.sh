#!/usr/bin/env bash
# The real vornel as a native Wayland client of a headless gnome-shell, in
# the umockdev testbed, with the shell's AppIndicator extension enabled (the
# StatusNotifierItem host GNOME users add) and a test extension that opens
# the shell's Eval and Screenshot interfaces to this private session. One
# gnome-shell serves every step in turn:
#   the profile's thirteen reports reach the mouse; the main page is drawn
#   and the corners its mask cuts away show the desktop (the shell's own
#   screenshot); the program's StatusNotifierItem is registered with the
#   shell's watcher, and its menu's Exit Driver (a dbusmenu "clicked" event)
#   ends the program in order, the exit notice last.
# Usage: desktop_gnome_shell.sh RUN_DIR TESTBED_HELPER SHOTS
# Exits 77 (skipped) when gnome-shell or its AppIndicator extension is missing.
set -euo pipefail
run_dir=$1 helper=$(realpath "$2") shots=$3
. "$(dirname "$0")/desktop_lib.sh"
desktop_private_session gnome-shell "$0" "$@"
. "$(dirname "$0")/device_lib.sh"
. "$(dirname "$0")/wayland_lib.sh"
mkdir -p "$shots"

device_prepare "$run_dir"
trap desktop_cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$work/main.png" ] && cp "$work/main.png" "$shots/gnome-shell-failed.png"
  [ -f "$work/reports" ] && { echo "reports:"; cat "$work/reports"; }
  [ -s "$work/vornel.out" ] && { echo "program output:"; tail -n 40 "$work/vornel.out"; }
  [ -s "$work/desktop.log" ] && { echo "gnome-shell log (end):"; grep -v '^$' "$work/desktop.log" | tail -n 30; }
  exit 1
}
device_start_config "$run_dir" "$work/config.ini"

# The session's settings: both extensions on, a plain background of
# wayland_background, no animations.
export GSETTINGS_BACKEND=dconf
extensions="$XDG_DATA_HOME/gnome-shell/extensions"
mkdir -p "$extensions"
cp -r "$(dirname "$0")/desktop_shell_extension" "$extensions/vornel-e2e@vornel.test"
gsettings set org.gnome.shell enabled-extensions "['ubuntu-appindicators@ubuntu.com', 'vornel-e2e@vornel.test']"
gsettings set org.gnome.shell disable-extension-version-validation true
gsettings set org.gnome.desktop.background picture-uri ''
gsettings set org.gnome.desktop.background picture-uri-dark ''
gsettings set org.gnome.desktop.background color-shading-type solid
gsettings set org.gnome.desktop.background primary-color "$wayland_background"
gsettings set org.gnome.desktop.interface enable-animations false

desktop_start gnome-shell
shell_eval() {
  gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell --method org.gnome.Shell.Eval "$1"
}
# The test extension is on once Eval answers; the shell starts in its
# overview, and its top bar would be in every picture: both go.
for _ in $(seq 1 100); do
  shell_eval 'Main.layoutManager._startingUp' 2>/dev/null | grep -q "^(true, 'false')" && break
  sleep 0.2
done
shell_eval 'Main.layoutManager._startingUp' | grep -q "^(true, 'false')" ||
  fail "the shell did not finish starting, or Eval is closed: $(shell_eval 1 2>&1)"
# The test extension's unsafe mode is announced in a banner: none shows.
shell_eval 'Main.messageTray.bannerBlocked = true; Main.messageTray._bannerBin.hide(); Main.overview.hide(); true' >/dev/null
for _ in $(seq 1 100); do
  desktop_has_name org.kde.StatusNotifierWatcher && break
  sleep 0.1
done
desktop_has_name org.kde.StatusNotifierWatcher || fail "the AppIndicator extension did not start its watcher"

# The shell's picture of its output (no pointer drawn).
wayland_shot() {
  rm -f "$work/$1.png"
  gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell/Screenshot \
    --method org.gnome.Shell.Screenshot.Screenshot false false "$work/$1.png" >/dev/null || fail "no screenshot"
  [ -s "$work/$1.png" ] || fail "the screenshot wrote no file"
}

desktop_start_vornel "$helper" XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=dconf
[ "$(cat "$work/reports" 2>/dev/null)" = "$device_start_reports" ] || fail "not the profile's thirteen reports"
grep -q "did not load" "$work/vornel.out" && fail "a module did not load: $(grep "did not load" "$work/vornel.out")"

# The panel with the program's icon (from the AppIndicator extension).
sleep 1
wayland_shot tray
convert "$work/tray.png" -crop 1280x32+0+0 +repage "$shots/gnome_shell_panel.png"
shell_eval 'Main.layoutManager.panelBox.hide(); true' >/dev/null
# The window maps; the kept pixels are drawn and the cut-away ones show the
# desktop.
wayland_check_shape "$shots/gnome_shell_main.png"

# The tray: the watcher lists an item owned by the program.
program=$(cat "$work/reports.pid")
item=""
for _ in $(seq 1 100); do
  for entry in $(gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
    --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems |
    grep -o "'[^']*'" | tr -d "'"); do
    service=${entry%%[@/]*}
    owner_pid=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
      --method org.freedesktop.DBus.GetConnectionUnixProcessID "$service" 2>/dev/null | sed -n 's/^(uint32 \([0-9]*\),)$/\1/p' || true)
    [ "$owner_pid" = "$program" ] && item=$entry && break
  done
  [ -n "$item" ] && break
  sleep 0.1
done
[ -n "$item" ] || fail "the watcher does not list the program's item (pid $program): $(gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems)"
# An entry is SERVICE/PATH as the item registered itself, or the shell's
# SERVICE@PATH.
service=${item%%[@/]*} path=${item#"$service"}
path=${path#@}
[ -n "$path" ] || path=/StatusNotifierItem
menu=$(gdbus call --session --dest "$service" --object-path "$path" --method org.freedesktop.DBus.Properties.Get \
  org.kde.StatusNotifierItem Menu | grep -o "objectpath '[^']*'" | cut -d"'" -f2)
[ -n "$menu" ] || fail "the item has no menu"
layout=$(gdbus call --session --dest "$service" --object-path "$menu" --method com.canonical.dbusmenu.GetLayout -- 0 -1 "@as []")
# "Exit Driver"'s id: the number of the entry whose label it is.
exit_id=$(grep -o "([0-9]*, {[^}]*'label': <'Exit Driver'>" <<<"$layout" | head -n 1 | grep -o '^([0-9]*' | tr -d '(')
[ -n "$exit_id" ] || fail "no Exit Driver in the tray menu: $layout"
before=$(wc -l < "$work/reports")
gdbus call --session --dest "$service" --object-path "$menu" --method com.canonical.dbusmenu.Event \
  "$exit_id" clicked "<int32 0>" 0 >/dev/null
desktop_wait_end "Exit Driver from the tray"
[ "$(wc -l < "$work/reports")" -eq $((before + 1)) ] || fail "reports besides the exit notice at the end"

echo "ok: on gnome-shell: 13 reports, the page drawn, $cut cut-away pixels show the desktop; the tray's item registered with the shell's watcher, its Exit Driver ended the program with the exit notice last"
