#!/usr/bin/env bash
# Builds everything and runs every test: unit and integration tests on the headless backend,
# then the end-to-end tests inside real GTK3 applications under Xvfb (the tests start Xvfb
# themselves).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build=${MIRABO_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure --timeout 900 "$@"
