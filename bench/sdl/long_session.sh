#!/usr/bin/env bash
# A long session in the window, played as a player plays it, through the window's own keys
# (xdotool, under Xvfb): Space every 4 s, and once a minute the free-credits screen (F) and
# the info screen (I), each closed again with Escape, which also closes an advert they bring
# (the advert stand-ins play by themselves, as outside automation). The renderer is the one
# the game picks (PLUM_RENDERER passes through). Prints the game's resident memory at every
# minute, then how much it grew after the fifth. Not a test: a figure to read.
# Usage: bench/sdl/long_session.sh [MINUTES] (default 30), from the repo, after the default
# build.
set -euo pipefail
minutes=${1:-30}
bin=${PLUM_BIN:-build/default/bin}
if [[ -z ${PLUM_LONG_INSIDE:-} ]]; then
    PLUM_LONG_INSIDE=1 exec "$(dirname "$0")/../../scripts/with_xvfb.sh" 1920x1080x24 "$0" "$minutes"
fi
data=$(mktemp -d)
XDG_CONFIG_HOME="$data/config" "$bin/plumparade" --seed 11 --data-dir "$data/data" \
    --cache-dir "$data/cache" >/dev/null 2>"$data/log" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$data"' EXIT
window=$(xdotool search --sync --name 'Plum Parade' | head -n 1)
xdotool windowfocus --sync "$window"
rss() { awk '/VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status" 2>/dev/null; }
echo "minute  resident MB"
base=""
start=$SECONDS
for ((m = 0; m <= minutes; ++m)); do
    now=$(rss)
    [[ -n $now ]] || { echo "the game ended early"; tail -5 "$data/log"; exit 1; }
    printf "%6d  %s\n" "$m" "$now"
    if [[ $m -eq 5 || ($minutes -lt 5 && $m -eq 0) ]]; then base=$now; fi
    last=$now
    [[ $m -eq $minutes ]] && break
    # One minute of play.
    xdotool key --window "$window" f; sleep 2
    xdotool key --window "$window" Escape; sleep 2
    xdotool key --window "$window" Escape; sleep 1
    xdotool key --window "$window" i; sleep 2
    xdotool key --window "$window" Escape; sleep 2
    xdotool key --window "$window" Escape; sleep 1
    while (( SECONDS - start < (m + 1) * 60 - 4 )); do
        xdotool key --window "$window" space; sleep 4
    done
    while (( SECONDS - start < (m + 1) * 60 )); do sleep 0.2; done
done
awk -v a="$base" -v b="$last" -v m="$minutes" \
    'BEGIN { printf "grew %.1f MB from minute %d to minute %d\n", b - a, (m < 5 ? 0 : 5), m }'
