#!/usr/bin/env bash
# Builds the game for the browser and serves the page on http://127.0.0.1:8080 (for 60
# minutes, or until Ctrl-C). The first run builds the web libraries into a cache outside
# the clone (a few minutes); later runs reuse them.
#   scripts/web.sh [--port N] [--build-only]
set -euo pipefail
cd "$(dirname "$0")/.."
port=8080
serve=1
while [ $# -gt 0 ]; do
  case $1 in
    --port) port=$2; shift 2 ;;
    --build-only) serve=0; shift ;;
    *) echo "usage: scripts/web.sh [--port N] [--build-only]" >&2; exit 2 ;;
  esac
done
scripts/deps.sh
scripts/web_libs.sh 6
source scripts/web_env.sh
cmake --preset web >/dev/null
cmake --build --preset web -j 6
[ "$serve" -eq 1 ] || exit 0
echo "Open http://127.0.0.1:$port/ in a browser"
exec node tools/web_server/serve.mjs build/web/bin --port "$port" --minutes 60
