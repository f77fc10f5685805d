#!/usr/bin/env bash
# The SDL backend's figures, each the game's window beside the bare SDL2 programs
# (bench/sdl/bare.cpp: the lean one is the baseline) run in turn under one Xvfb: start to the
# first shown frame on a first and a later launch, peak and at-rest resident memory, CPU at
# rest with the X server's, then the whole frame as the window pays it while the reels spin
# (1080x1920 and 2160x3840), and every frame while a banner of the window's size is
# downloaded, kept and shown and then shown from the cache (beside a launch with no banner),
# first with SDL's software renderer and no GL driver, then with the default renderer; last the size of the program, its assets and the shared libraries it
# loads beyond the C and C++ runtime.
#   bench/sdl/run.sh [PAIRS]     (default 15; build first with the default preset, or name
#                                another build's bin folder in PLUM_BIN_DIR; PLUM_GAME_DIR
#                                names the bin folder of the game measured, such as the
#                                shipped build's build/lean/bin, when it is another)
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${PLUM_BIN_DIR:-build/default/bin}
export PLUM_BIN_DIR="$bin"
game=${PLUM_GAME_DIR:-$bin}
pairs=${1:-15}

if [[ "${PLUM_BENCH_INSIDE:-}" != 1 ]]; then
    # Large enough that a 2160x3840 window fits within the share of the desktop the game
    # allows itself (0.9), so it opens at the size asked for.
    PLUM_BENCH_INSIDE=1 exec scripts/with_xvfb.sh 2420x4300x24 "$0" "$pairs"
fi

software() { SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 "$@"; }

echo "== software renderer, no GL (SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0)"
software "$bin/sdl_paired_bench" start "$pairs"
software "$bin/sdl_paired_bench" frames "$((pairs / 2 + 1))"
software "$bin/sdl_paired_bench" frames "$((pairs / 2 + 1))" 2160x3840
software "$bin/sdl_paired_bench" banner "$((pairs / 3 + 1))"
# Left to itself the game now picks the software renderer where GL draws on the CPU (as under
# Xvfb); these rows ask for the GL one, which is what the bare programs get by default.
echo "== default (GL) renderer, PLUM_RENDERER=gpu"
PLUM_RENDERER=gpu "$bin/sdl_paired_bench" start "$pairs"
PLUM_RENDERER=gpu "$bin/sdl_paired_bench" frames "$((pairs / 2 + 1))"
PLUM_RENDERER=gpu "$bin/sdl_paired_bench" banner "$((pairs / 3 + 1))"

echo "== size"
mb() { awk -v b="$1" 'BEGIN { printf "%.2f MB", b / 1048576 }'; }
stripped=$(mktemp)
strip -o "$stripped" "$game/plumparade"
echo "program $(mb "$(stat -c %s "$stripped")") stripped, assets $(mb "$(du -sb "$bin/assets" | cut -f1)")"
rm -f "$stripped"
for setup in software default; do
    data=$(mktemp -d)
    # Started directly, so $! is the program itself; its config folder is the scratch one.
    if [[ $setup == software ]]; then
        env XDG_CONFIG_HOME="$data/config" SDL_RENDER_DRIVER=software \
            SDL_FRAMEBUFFER_ACCELERATION=0 \
            "$game/plumparade" --frames 120 --data-dir "$data" >/dev/null 2>&1 &
    else
        env XDG_CONFIG_HOME="$data/config" PLUM_RENDERER=gpu \
            "$game/plumparade" --frames 120 --data-dir "$data" >/dev/null 2>&1 &
    fi
    pid=$!
    sleep 1.5
    # Every file-backed library mapped, less the C and C++ runtime and the loader.
    libs=$(awk '$6 ~ /\.so/ { print $6 }' "/proc/$pid/maps" | sort -u |
        grep -vE '/(libc|libm|libstdc\+\+|libgcc_s|ld-linux[^/]*)\.so' || true)
    wait "$pid"
    rm -rf "$data"
    total=0
    for l in $libs; do total=$((total + $(stat -L -c %s "$l"))); done
    echo "$setup renderer: $(echo "$libs" | wc -l) shared libraries beyond the C/C++ runtime, $(mb "$total"); heaviest:"
    for l in $libs; do echo "$(stat -L -c %s "$l") $(basename "$l")"; done | sort -rn | head -5 |
        while read -r size name; do echo "    $name $(mb "$size")"; done
done

echo "== drawing alone, offscreen (software renderer, 1080x1920; not the whole frame)"
"$bin/sdl_frame_bench" --benchmark_counters_tabular=true
