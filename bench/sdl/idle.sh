#!/usr/bin/env bash
# The window at rest, the renderer the game picks by itself against the GL one, in turn:
# CPU share of one core over 10 s after a 4 s start, and resident memory at the end.
# Usage: bench/sdl/idle.sh [PAIRS] (default 4), from the repo, after the default build.
set -euo pipefail
pairs=${1:-4}
bin=${PLUM_BIN:-build/default/bin}
if [[ -z ${PLUM_IDLE_INSIDE:-} ]]; then
    PLUM_IDLE_INSIDE=1 exec "$(dirname "$0")/../../scripts/with_xvfb.sh" 1920x1080x24 "$0" "$pairs"
fi
tick=$(getconf CLK_TCK)
for ((i = 1; i <= pairs; ++i)); do
    for setup in auto gpu; do
        data=$(mktemp -d)
        XDG_CONFIG_HOME="$data/config" PLUM_RENDERER=$setup "$bin/plumparade" \
            --data-dir "$data/data" --cache-dir "$data/cache" >/dev/null 2>&1 &
        pid=$!
        sleep 4
        t0=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
        sleep 10
        t1=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
        rss=$(awk '/VmRSS/ { print $2 }' "/proc/$pid/status")
        kill "$pid"
        wait "$pid" 2>/dev/null || true
        rm -rf "$data"
        awk -v s="$setup" -v a="$t0" -v b="$t1" -v t="$tick" -v r="$rss" \
            'BEGIN { printf "%s: %.1f %% of a core at rest, %d MB resident\n", s, (b - a) / t / 10 * 100, r / 1024 }'
    done
done
