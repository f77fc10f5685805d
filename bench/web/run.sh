#!/usr/bin/env bash
# The page's figures (bench/web/run.mjs) on a built page: builds the web preset and the bare
# SDL2 page, installs the test tools and runs ROUNDS rounds (default 5).
#   bench/web/run.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/web_libs.sh 6 >/dev/null
source scripts/web_env.sh
cmake --preset web >/dev/null
cmake --build --preset web -j 6 >/dev/null
cmake --build --preset web -j 6 --target plum_bare_page >/dev/null
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
node bench/web/run.mjs "${1:-5}"
