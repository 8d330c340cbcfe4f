#!/usr/bin/env bash
# Builds everything and runs every test (unit, integration, end-to-end).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DVORNEL_WERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure -j2 "$@"
