#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build=${MIRABO_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"
# The suite in the headless host, then inside a real GTK3 application (the sample host): on
# the user's display when there is one, else under Xvfb with a screenshot and its menus.
"$build/demo/mirabo-headless-demo"
python3 scripts/show-sample-host.py "$build"
