#!/usr/bin/env bash
# Builds the Debian package (an optimised build of the program alone, stripped) into
# OUT_DIR, default build-deb/, with Debian's hardening flags (fortify, stack
# protector, relro, bind-now, PIE) as dpkg-buildflags gives them.
# Usage: packaging/build-deb.sh [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-deb}
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flag() { dpkg-buildflags --get "$1"; }
cppflags=$(flag CPPFLAGS)
cmake -S . -B "$out" -G Ninja -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNEL_TESTS=OFF -DVORNEL_BENCH=OFF \
  "-DCMAKE_C_FLAGS=$(flag CFLAGS) $cppflags" "-DCMAKE_CXX_FLAGS=$(flag CXXFLAGS) $cppflags" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(flag LDFLAGS)" "-DCMAKE_SHARED_LINKER_FLAGS=$(flag LDFLAGS)" \
  "-DCMAKE_MODULE_LINKER_FLAGS=$(flag LDFLAGS)"
cmake --build "$out"
(cd "$out" && cpack -G DEB)
ls "$out"/vornel_*.deb
