#!/usr/bin/env bash
# Remakes the README's pictures in docs/screenshots/ from the headless game: the main screen,
# a big win, the free-credits screen, the info screen, the help screen's three pages and the
# settings screen, on a phone of 540x960. A fixed seed, clock and fresh data folder make every run draw the same screens;
# seed 7 wins big on its second spin. Run it again whenever a screen changes.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default -j "${JOBS:-6}" --target plumparade >/dev/null
out=docs/screenshots
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

shot() { printf '{"op":"screenshot","file":"%s/%s.png"}\n' "$PWD/$out" "$1"; }
run() { printf '{"op":"run","seconds":%s}\n' "$1"; }
tap() { printf '{"op":"tap","%s":"%s"}\n' "$1" "$2"; }

requests() {
    run 1; shot main
    tap sprite Images/bt_spin; run 6            # the first spin and its count-up
    tap sprite Images/bt_spin; run 3.5; shot big_win
    run 6
    tap sprite Images/bt_free; run 0.5; shot free_credits
    tap sprite Images/bt_close; run 0.5
    tap sprite Images/bt_help; run 0.5; shot help
    tap path InfoView/HelpView/#1/HelpPage1/HelpNext; run 0.5; shot help_2
    tap path InfoView/HelpView/#1/HelpPage2/HelpNext; run 0.5; shot help_3
    tap path InfoView/HelpView/#1/#0; run 0.5   # its close
    tap sprite Images/bt_setting; run 0.5; shot info
    tap name Settings; run 0.5; shot settings
    printf '{"op":"quit"}\n'
}

answers=$(requests | build/default/bin/plumparade --headless --automation --screen 540x960@240 \
    --seed 7 --clock 2026-06-01T12:00:00Z --data-dir "$scratch/data" --cache-dir "$scratch/cache")
if grep -q '"ok":false' <<<"$answers"; then
    grep '"ok":false' <<<"$answers" >&2
    exit 1
fi
ls "$out"/*.png
