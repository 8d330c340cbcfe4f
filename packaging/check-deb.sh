#!/usr/bin/env bash
# Checks the Debian package on a throw-away root machine: builds it, lints
# the package (no hardening tags either), the desktop entry, the AppStream
# data, the udev rule and the systemd user unit, installs it, starts the
# installed vornel (under Xvfb, with the mouse emulated by the testbed helper
# of the build in BUILD_DIR) as a fresh user with an empty configuration
# folder, as root, and as a user whose home may not be written, checks that
# the settings were seeded and written in the user's folder, that every
# installed file keeps its bytes, and that the mouse gets a profile with a
# left click each time, and removes the package again.
# Usage: packaging/check-deb.sh BUILD_DIR   (a test build: bin/device_mouse_testbed)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "$1")
src=$PWD
deb_dir=$(mktemp -d)
fail() { echo "check-deb: $*" >&2; exit 1; }

packaging/build-deb.sh "$deb_dir" >/dev/null
deb=$(ls "$deb_dir"/vornel_*.deb)
lintian --fail-on error "$deb"
# Built with dpkg-buildflags' hardening: lintian names no hardening tag.
hardening=$(lintian --display-info "$deb" 2>&1 | grep -E '^[EWI]: .*hardening' || true)
[ -z "$hardening" ] || { echo "$hardening"; fail "the package lacks hardening"; }
desktop-file-validate packaging/vornel.desktop
appstreamcli validate --no-net packaging/vornel.metainfo.xml

# The rule file parses: udevadm verify where it exists (systemd 253 on),
# else a dry run of the rules against a device, which names every line it
# cannot understand.
if udevadm verify --help >/dev/null 2>&1; then
  udevadm verify packaging/70-vornel.rules
else
  cp packaging/70-vornel.rules /etc/udev/rules.d/70-vornel-check.rules
  out=$(udevadm test /sys/class/net/lo 2>&1 || true)
  rm -f /etc/udev/rules.d/70-vornel-check.rules
  if grep -i '70-vornel' <<<"$out" | grep -qiE 'invalid|error|unknown|ignor'; then
    grep -i '70-vornel' <<<"$out"
    fail "udev rule does not parse"
  fi
fi

apt-get install -y "$deb" >/dev/null
installed_files=$(dpkg -L vornel)
# The Wayland module where the program looks for it: the library folder
# beside its bin folder; every library it needs is on the system.
module=$(ls /usr/lib/*/vornel/vornel-wayland.so 2>/dev/null) || fail "vornel-wayland.so is not installed in /usr/lib/<arch>/vornel"
! ldd "$module" | grep -q "not found" || fail "vornel-wayland.so needs a library the package does not pull in"

user=vorneltest
id "$user" >/dev/null 2>&1 || useradd -m "$user"
home=$(getent passwd "$user" | cut -d: -f6)
rm -rf "$home/.config/vornel"
work=$(mktemp -d)
chmod 755 "$work"
cp "$build/bin/device_mouse_testbed" "$work/"
cp -r "$src/tests/fixtures" "$work/fixtures"
chmod -R a+rX "$work"
installed_share() { find /usr/share/vornel -printf '%p %s %m %U\n' | sort; }
share_before=$(installed_share)

# start_installed NAME AS_USER HOME: the installed vornel started by AS_USER
# ("root" or a user) with HOME, in the testbed; it is ended once the mouse
# has had the profile. The reports go to $work/NAME/reports.
start_installed() {
  local name=$1 as=$2 its_home=$3 dir=$work/$1
  mkdir -m 700 "$dir" "$dir/run"
  [ "$as" = root ] || chown -R "$as:" "$dir"
  local run=(env -i HOME="$its_home" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$dir/run"
             VORNEL_FIXTURE_DIR="$work/fixtures" QT_LOGGING_RULES="vornel.*=true"
             xvfb-run -a -s "-screen 0 1280x800x24 -noreset"
             umockdev-wrapper "$work/device_mouse_testbed" "$dir/reports" -- /usr/bin/vornel)
  if [ "$as" = root ]; then "${run[@]}" 2>"$dir/stderr" &
  else runuser -u "$as" -- "${run[@]}" 2>"$dir/stderr" &
  fi
  local tb=$!
  for _ in $(seq 1 300); do
    [ -f "$dir/reports" ] && [ "$(wc -l < "$dir/reports")" -ge 13 ] && break
    sleep 0.1
  done
  sleep 1
  [ "$(wc -l < "$dir/reports" 2>/dev/null || echo 0)" -eq 13 ] || { cat "$dir/stderr"; fail "$name: the installed program did not send the profile"; }
  # Button 1 (the left button) keeps the left click.
  [ "$(head -n 1 "$dir/reports")" = "07 10 01 01 00 00 00 00" ] || fail "$name: the profile sent has no left click"
  kill -TERM "$(cat "$dir/reports.pid")"
  wait "$tb" || fail "$name: the installed program did not end cleanly"
}

start_installed fresh "$user" "$home"
conf=$home/.config/vornel
for f in config.ini Macro_EN.dat Macro_CN.dat; do
  [ -f "$conf/$f" ] || fail "$conf/$f was not seeded"
done
grep -q '^\[Config6\]' "$conf/config.ini" || fail "the apply did not write the user's config.ini"
[ -z "$(dpkg --verify vornel)" ] || { dpkg --verify vornel; fail "installed files changed"; }
[ "$(stat -c %U "$conf/config.ini")" = "$user" ] || fail "the user's settings are not the user's"
[ "$(stat -c %a "$conf")" = 700 ] || fail "the user's folder is not private"

# Root (sudo vornel), who may write /usr: a folder of its own, the installed
# files untouched.
root_home=$work/root-home
mkdir -m 700 "$root_home"
start_installed root root "$root_home"
grep -q '^\[Config6\]' "$root_home/.config/vornel/config.ini" || fail "root's apply did not write root's config.ini"
[ -z "$(dpkg --verify vornel)" ] || { dpkg --verify vornel; fail "installed files changed when run as root"; }
[ "$(installed_share)" = "$share_before" ] || fail "/usr/share/vornel changed when run as root"

# A home the user may not write: the installed settings, read-only, and the
# user told why nothing is saved.
locked_home=$work/locked-home
mkdir -m 555 "$locked_home"
start_installed locked "$user" "$locked_home"
[ -z "$(ls -A "$locked_home")" ] || fail "something was written in the locked home"
grep -q "nothing will be saved" "$work/locked/stderr" || fail "the user was not told that nothing is saved"
[ -z "$(dpkg --verify vornel)" ] || { dpkg --verify vornel; fail "installed files changed"; }

# The user unit as the user's service manager reads it.
mkdir -m 700 "$work/verify-run"
XDG_RUNTIME_DIR=$work/verify-run systemd-analyze --user verify /usr/lib/systemd/user/vornel.service ||
  fail "the user unit does not verify"
[ "$(readlink /usr/lib/systemd/user/graphical-session.target.wants/vornel.service)" = ../vornel.service ] ||
  fail "the user unit is not wanted by the graphical session"

apt-get remove -y vornel >/dev/null
while read -r f; do
  [ -f "$f" ] && fail "$f left behind"
done <<<"$installed_files"
[ ! -e /usr/share/vornel ] || fail "/usr/share/vornel left behind"
rm -rf "$work" "$deb_dir"
echo "check-deb: package lints clean, installs, seeds and uses the user's folder, leaves its files alone as root, runs read-only in a locked home, removes cleanly"
