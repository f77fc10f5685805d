#!/usr/bin/env bash
# Builds the game and starts it in a window. Extra arguments go to the program (for
# example --screen 720x1280@320 for another phone shape, or --headless --frames N).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target plumparade
exec build/default/bin/plumparade "$@"
