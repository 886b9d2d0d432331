#!/usr/bin/env bash
# Builds everything and runs every test: unit and integration tests on the headless backend,
# then the end-to-end tests inside real GTK3 applications under Xvfb (the tests start Xvfb
# themselves). Extra arguments go to ctest of the main build.
#
# When clang++ is there, a second build (${build}-fuzz) makes the libFuzzer targets in fuzz/
# and runs each for a few seconds (MIRABO_FUZZ_SECONDS, default 10) as the tests labelled
# "fuzz"; a crash fails the run and leaves its input in ${build}-fuzz/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build=${MIRABO_BUILD_DIR:-build}
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
cmake --build "$build" -j"$(nproc)"
(cd "$build" && ctest --output-on-failure --timeout 900 "$@")

if command -v clang++ >/dev/null && command -v clang >/dev/null; then
  fuzz="${build}-fuzz"
  # Warnings are the main build's business; clang's own set must not stop the fuzzing.
  CC=clang CXX=clang++ cmake -S . -B "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMIRABO_FUZZ=ON -DMIRABO_GTK=OFF -DMIRABO_WERROR=OFF \
    -DMIRABO_FUZZ_SECONDS="${MIRABO_FUZZ_SECONDS:-10}" "${launcher[@]}"
  cmake --build "$fuzz" -j"$(nproc)" --target fuzzers
  (cd "$fuzz" && ctest --output-on-failure -L fuzz)
else
  echo "clang++ not found: fuzz targets not built"
fi
