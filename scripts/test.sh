#!/usr/bin/env bash
# Builds and runs every test: in the normal build, the sanitizer build and the build without
# the SDL backend (the game must build and pass its tests headless alone); then builds the
# fuzz targets (clang, libFuzzer with the sanitizers) and runs each for a few seconds on its
# seed corpus; builds the shipped program (the lean preset, its libraries first:
# scripts/lean_libs.sh), installs it into a scratch prefix and plays there; last builds the browser page (the web preset) and runs its tests in headless
# Chromium (scripts/web_test.sh). The whole suite also passes in the fuzz configuration:
#   cmake --preset fuzz && cmake --build build/fuzz -j && ctest --test-dir build/fuzz
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
for preset in default asan nosdl fuzz; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
echo "== lean build"
scripts/lean_libs.sh "$jobs"
source scripts/lean_env.sh
cmake --preset lean >/dev/null
cmake --build --preset lean -j "$jobs"
tests/packaging/install_runs.sh build/lean cmake draws
scripts/web_test.sh
