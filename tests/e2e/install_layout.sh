#!/usr/bin/env bash
# `cmake --install` of the build BUILD_DIR into places a user owns, and
# what the installed parts for the session look like:
#   --prefix ~/.local       every file under the prefix; the user unit in the
#                           folder the user's service manager reads
#                           (~/.local/share/systemd/user), enabled for the
#                           graphical session, naming the installed program;
#                           the udev rule under the prefix with a message
#                           saying how root installs it; the installed program
#                           runs (--version)
#   DESTDIR, --prefix /usr  the unit in /usr/lib/systemd/user, the rule in
#                           udev's own folder
# The unit passes `systemd-analyze --user verify` and holds the conditions
# that keep it to a graphical session with the mouse present.
# Usage: install_layout.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
command -v systemd-analyze >/dev/null || fail "systemd-analyze is missing (Debian package systemd)"

# The user's own prefix. The manifest lists every file installed.
prefix=$tmp/home/.local
cmake --install "$build" --prefix "$prefix" > "$tmp/install.out" 2>&1 || { cat "$tmp/install.out"; fail "install into ~/.local failed"; }
while read -r f; do
  case $f in "$prefix"/*) ;; *) fail "installed outside the prefix: $f" ;; esac
done < "$build/install_manifest.txt"
unit=$prefix/share/systemd/user/vornel.service
[ -f "$unit" ] || fail "no user unit in $prefix/share/systemd/user"
[ "$(readlink "$prefix/share/systemd/user/graphical-session.target.wants/vornel.service")" = ../vornel.service ] ||
  fail "the unit is not wanted by the graphical session"
grep -qx "ExecStart=$prefix/bin/vornel" "$unit" || fail "the unit does not start the installed program: $(grep ExecStart "$unit")"
[ -f "$prefix/lib/udev/rules.d/70-vornel.rules" ] || fail "no udev rule under the prefix"
grep -q "udev does not read rules under $prefix" "$tmp/install.out" || fail "no message about the udev rule"
grep -q "sudo install -m 644 $prefix/lib/udev/rules.d/70-vornel.rules /etc/udev/rules.d/" "$tmp/install.out" ||
  fail "the message does not say how to install the rule"
"$prefix/bin/vornel" --version | grep -q '^vornel ' || fail "the installed program does not run"

# The unit as the user's service manager reads it (the program and the
# manual page it names exist).
mkdir -m 700 "$tmp/run"
MANPATH=$prefix/share/man XDG_RUNTIME_DIR=$tmp/run systemd-analyze --user verify "$unit" ||
  fail "systemd-analyze --user verify fails"

# What no tool checks here, as no systemd runs: the conditions.
for line in PartOf=graphical-session.target After=graphical-session.target \
    ConditionUser='!@system' \
    'ConditionEnvironment=|DISPLAY' 'ConditionEnvironment=|WAYLAND_DISPLAY' \
    Restart=no WantedBy=graphical-session.target; do
  grep -qxF "$line" "$unit" || fail "the unit lacks $line"
done
glob=$(sed -n 's/^ConditionPathExistsGlob=//p' "$unit")
# shellcheck disable=SC2053 # the glob is meant to match
matches() { [[ $1 == $glob ]]; }
matches /sys/bus/hid/devices/0003:18F8:1286.0001 || fail "the mouse condition misses the mouse"
matches /sys/bus/hid/devices/0005:18F8:1286.000A || fail "the mouse condition misses it on Bluetooth"
! matches /sys/bus/hid/devices/0003:18F8:1287.0001 || fail "the mouse condition takes another device"
# The rule asks for the unit when the mouse is plugged in.
grep -q 'SYSTEMD_USER_WANTS}+="vornel.service"' "$prefix/lib/udev/rules.d/70-vornel.rules" ||
  fail "the rule does not ask for the unit"

# The system's prefix, staged as a package build does.
DESTDIR=$tmp/stage cmake --install "$build" --prefix /usr > "$tmp/stage.out" 2>&1 || { cat "$tmp/stage.out"; fail "staged install failed"; }
grep -qx "ExecStart=/usr/bin/vornel" "$tmp/stage/usr/lib/systemd/user/vornel.service" || fail "no system unit naming /usr/bin/vornel"
[ -L "$tmp/stage/usr/lib/systemd/user/graphical-session.target.wants/vornel.service" ] || fail "no system wants link"
rule=$(find "$tmp/stage" -path '*/udev/rules.d/70-vornel.rules')
case $rule in "$tmp/stage"/usr/lib/udev/rules.d/* | "$tmp/stage"/lib/udev/rules.d/*) ;; *) fail "rule not in udev's folder: $rule" ;; esac
! grep -q "udev does not read" "$tmp/stage.out" || fail "a message about the rule for /usr"
echo "ok: ~/.local and /usr installs put the unit and the rule where they work"
