#!/usr/bin/env bash
# Builds the Debian package (an optimised build of the program alone, stripped) into
# OUT_DIR, default build-deb/.
# Usage: packaging/build-deb.sh [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-deb}
cmake -S . -B "$out" -G Ninja -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNEL_TESTS=OFF -DVORNEL_BENCH=OFF
cmake --build "$out"
(cd "$out" && cpack -G DEB)
ls "$out"/vornel_*.deb
