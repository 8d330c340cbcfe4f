#!/usr/bin/env bash
# Builds the program and starts it with the simulated mouse.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DVORNEL_WERROR=ON
cmake --build build
if [ -x build/bin/vornel-demo ]; then
  exec build/bin/vornel-demo "$@"
fi
exec build/bin/vornel "$@"
