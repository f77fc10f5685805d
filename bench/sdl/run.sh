#!/usr/bin/env bash
# The SDL backend's figures in one run: start-up to the first shown frame and peak memory
# of the game's window beside the bare SDL2 program (under Xvfb), the size of the program
# plus its assets, and the CPU time of a frame while the reels spin on the software
# renderer at 1080 x 1920. Build first: cmake --preset default && cmake --build --preset default
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=build/default/bin

echo "== start-up and memory (Xvfb)"
xvfb-run -a -s "-screen 0 1400x2400x24" "$bin/sdl_startup_bench" --benchmark_counters_tabular=true

echo "== size of the program plus its assets"
stripped=$(mktemp)
strip -o "$stripped" "$bin/plumparade"
program=$(stat -c %s "$stripped")
bare_stripped=$(mktemp)
strip -o "$bare_stripped" "$bin/sdl_bare"
bare=$(stat -c %s "$bare_stripped")
rm -f "$stripped" "$bare_stripped"
assets=$(du -sb "$bin/assets" | cut -f1)
background=$(stat -c %s "$bin/assets/Images/bg@2x.png")
mb() { awk -v b="$1" 'BEGIN { printf "%.2f MB", b / 1048576 }'; }
echo "game: program $(mb "$program") (stripped) + assets $(mb "$assets") = $(mb $((program + assets)))"
echo "bare: program $(mb "$bare") (stripped) + its image $(mb "$background") = $(mb $((bare + background)))"

echo "== a frame while the reels spin (software renderer, 1080 x 1920)"
"$bin/sdl_frame_bench" --benchmark_counters_tabular=true
