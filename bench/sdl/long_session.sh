#!/usr/bin/env bash
# A long session in the window, as a player plays it: a spin every 4 s of real time (the
# free-credits screen closed again whenever the credits ran short and opened it), under
# Xvfb with the renderer the game picks. Prints the resident memory of the game at every
# minute, then how much it grew after the fifth minute. Not a test: a figure to read.
# Usage: bench/sdl/long_session.sh [MINUTES] (default 30), from the repo, after the default
# build.
set -euo pipefail
minutes=${1:-30}
bin=${PLUM_BIN:-build/default/bin}
if [[ -z ${PLUM_LONG_INSIDE:-} ]]; then
    PLUM_LONG_INSIDE=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$minutes"
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# The requests, paced by the game itself: each "run" lets 4 s of real time pass.
requests() {
    local spins=$((minutes * 15 + 15))
    for ((i = 0; i < spins; ++i)); do
        echo '{"op": "tap", "sprite": "Images/bt_spin"}'
        echo '{"op": "run", "seconds": 4}'
        echo '{"op": "tap", "sprite": "Images/bt_close"}'
    done
    echo '{"op": "quit"}'
}
requests | XDG_CONFIG_HOME="$data/config" "$bin/plumparade" --automation --seed 11 \
    --data-dir "$data/data" --cache-dir "$data/cache" >/dev/null 2>"$data/log" &
sleep 0.5
pid=$(pgrep -n -x plumparade -P $$ || true)
[[ -n $pid ]] || pid=$(pgrep -n -x plumparade)
echo "minute  resident MB"
first=""
for ((m = 0; m <= minutes; ++m)); do
    rss=$(awk '/VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status" 2>/dev/null || echo "")
    [[ -n $rss ]] || { echo "the game ended early"; tail -5 "$data/log"; exit 1; }
    printf "%6d  %s\n" "$m" "$rss"
    [[ $m -eq 5 || ( $minutes -lt 5 && $m -eq 0 ) ]] && first=$rss
    last=$rss
    [[ $m -lt $minutes ]] && sleep 60
done
awk -v a="$first" -v b="$last" -v m="$minutes" \
    'BEGIN { printf "grew %.1f MB from minute %d to minute %d\n", b - a, (m < 5 ? 0 : 5), m }'
kill "$pid" 2>/dev/null || true
wait 2>/dev/null || true
