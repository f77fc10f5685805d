#!/usr/bin/env bash
# Builds the shipped game (the lean preset, on its own SDL2 libraries, built once into a cache
# outside the clone by scripts/lean_libs.sh) and starts it in a window. Extra arguments go to
# the program (for example --screen 720x1280@320 for another phone shape, or --headless
# --frames N).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/lean_libs.sh "$(nproc)"
source scripts/lean_env.sh
cmake --preset lean >/dev/null
cmake --build --preset lean -j "$(nproc)" --target plumparade
exec build/lean/bin/plumparade "$@"
