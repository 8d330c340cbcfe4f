#!/usr/bin/env bash
# Installs the Debian packages the build and tests need, when any is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# not_installed SED_ARGS...: the packages of that part of the list not installed.
not_installed() {
  local p
  for p in $(sed "$@" "$here/debian-packages.txt" | grep -v '^#'); do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}
# The lines after "# without recommends" are installed without them.
mapfile -t missing < <(not_installed '/^# without recommends/,$d')
mapfile -t bare < <(not_installed -n '/^# without recommends/,$p')
[ ${#missing[@]} -eq 0 ] && [ ${#bare[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
[ ${#missing[@]} -eq 0 ] || $sudo apt-get install -y "${missing[@]}"
[ ${#bare[@]} -eq 0 ] || $sudo apt-get install -y --no-install-recommends "${bare[@]}"
