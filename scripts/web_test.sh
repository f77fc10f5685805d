#!/usr/bin/env bash
# The browser page's tests: builds the web libraries once into their cache (see
# scripts/web_libs.sh), the page (the web preset) and the desktop programs the tests compare
# it with, installs the test tools (npm ci) and runs the tests in headless Chromium:
# tests/web/page.test.mjs, browsers.test.mjs, phone.test.mjs, install.test.mjs,
# fetch.test.mjs, banner.test.mjs and reload.test.mjs (PLUM_RELOADS reloads, default 50, and PLUM_CLOSES closed tabs, default 10).
# It prints the time of each part.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${PLUM_JOBS:-$(nproc)}
(( jobs > 6 )) && jobs=6
scripts/deps.sh
start=$SECONDS
scripts/web_libs.sh "$jobs"
source scripts/web_env.sh
libs_done=$SECONDS
echo "== web build"
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target plumparade plum_promo_server plum_store_books
build_done=$SECONDS
echo "== web tests"
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
cd tests/web
node --test --test-concurrency=1 page.test.mjs browsers.test.mjs phone.test.mjs install.test.mjs \
    fetch.test.mjs banner.test.mjs reload.test.mjs
echo "web part: $((SECONDS - start)) s (libraries $((libs_done - start)) s, page and desktop" \
    "programs $((build_done - libs_done)) s, tests $((SECONDS - build_done)) s)"
