#!/usr/bin/env bash
# Builds the game and starts it. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target plumparade
if [ $# -gt 0 ]; then
  exec build/default/bin/plumparade "$@"
fi
echo "The window comes with the SDL backend; for now the game plays five headless seconds:"
exec build/default/bin/plumparade --headless --frames 300 --data-dir build/play-data
