#!/usr/bin/env bash
# Checks the Debian package on a throw-away root machine: builds it, lints
# the package, the desktop entry, the AppStream data and the udev rule,
# installs it, starts the installed vornel as a fresh user with an empty
# configuration folder (under Xvfb, with the mouse emulated by the testbed
# helper of the build in BUILD_DIR), checks that the settings were seeded and
# written in the user's folder and not in the installed one, and removes the
# package again.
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
work=$(runuser -u "$user" -- mktemp -d)
cp "$build/bin/device_mouse_testbed" "$work/"
cp -r "$src/tests/fixtures" "$work/fixtures"
mkdir -m 700 "$work/run"
chown -R "$user:" "$work"
runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$work/run" \
  VORNEL_FIXTURE_DIR="$work/fixtures" \
  xvfb-run -a -s "-screen 0 1280x800x24" \
  umockdev-wrapper "$work/device_mouse_testbed" "$work/reports" -- /usr/bin/vornel &
tb=$!
for _ in $(seq 1 300); do
  [ -f "$work/reports" ] && [ "$(wc -l < "$work/reports")" -ge 13 ] && break
  sleep 0.1
done
sleep 1
[ "$(wc -l < "$work/reports" 2>/dev/null || echo 0)" -eq 13 ] || fail "the installed program did not send the profile"
kill -TERM "$(cat "$work/reports.pid")"
wait "$tb" || fail "the installed program did not end cleanly"

conf=$home/.config/vornel
for f in config.ini Macro_EN.dat Macro_CN.dat; do
  [ -f "$conf/$f" ] || fail "$conf/$f was not seeded"
done
grep -q '^\[Config6\]' "$conf/config.ini" || fail "the apply did not write the user's config.ini"
[ -z "$(dpkg --verify vornel)" ] || { dpkg --verify vornel; fail "installed files changed"; }
[ "$(stat -c %U "$conf/config.ini")" = "$user" ] || fail "the user's settings are not the user's"

apt-get remove -y vornel >/dev/null
while read -r f; do
  [ -f "$f" ] && fail "$f left behind"
done <<<"$installed_files"
[ ! -e /usr/share/vornel ] || fail "/usr/share/vornel left behind"
rm -rf "$work" "$deb_dir"
echo "check-deb: package lints clean, installs, seeds and uses the user's folder, removes cleanly"
